// The status line's text after Execute, case by case.

#include "window/status_text.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

// One row of the table test: a report as a finished batch would leave it, and the exact line it
// must give. The whole text is compared, so a changed separator, comma or plural fails the row.
struct StatusCase {
    // Becomes the last part of the test's name through the lambda at the suite's instantiation.
    // GoogleTest needs it unique among the rows and made of letters, digits or underscores, so no
    // blanks or dashes.
    const char* name;
    ExecuteReport report;
    const char* expected;
};

// Fields left out of a row keep their defaults, and designated initialisers must follow the order
// in which ExecuteReport declares its fields. The count after "after" is chosen less left, so it
// includes the track that failed: in WrittenKeptFailed 5 - 1 = 4, which is 2 written, 1 kept and 1
// failed. With nothing left the count is dropped and the text starts with "Failed:" or "Cancelled"
// alone. Names stop at twenty, the rest being counted: 23 names give 20 and "3 more". Sources are
// taken out of the kept count: 2 kept with 1 source gives "1 kept".
const StatusCase kCases[] = {
    {"NoTrack", {}, "Nothing to do: no track chosen"},
    {"OneCurrent",
     {.chosen = 1, .current = 1},
     "Nothing to do: the track is already version 0x105 and no option is ticked"},
    {"ThreeCurrent",
     {.chosen = 3, .current = 3},
     "Nothing to do: the tracks are already version 0x105 and no option is ticked"},
    {"OneWritten", {.chosen = 1, .written = {"Oval M.trk"}}, "1 written: Oval M.trk"},
    {"WrittenKeptFailed",
     {.chosen = 5,
      .written = {"Oval MR.trk", "Hill MR.trk"},
      .kept = 1,
      .failed = "Dune.trk",
      .left = 1},
     "Stopped after 4 of 5: Dune.trk failed, 1 track left \u2014 2 written: Oval MR.trk, Hill "
     "MR.trk; 1 kept"},
    {"FailedLast",
     {.chosen = 2, .written = {"a U.trk"}, .failed = "b.trk"},
     "Failed: b.trk \u2014 1 written: a U.trk"},
    {"FailedFirstOfThree",
     {.chosen = 3, .failed = "a.trk", .left = 2},
     "Stopped after 1 of 3: a.trk failed, 2 tracks left"},
    {"KeptOnly", {.chosen = 2, .kept = 2}, "2 kept"},
    {"CurrentBesideWritten",
     {.chosen = 2, .written = {"a U.trk"}, .current = 1},
     "1 written: a U.trk; 1 already current"},
    {"CancelledAtSecondOfFour",
     {.chosen = 4, .written = {"a R.trk"}, .kept = 1, .cancelled = true, .left = 2},
     "Cancelled after 2 of 4: 2 tracks left \u2014 1 written: a R.trk; 1 kept"},
    {"CancelledAtTheOnlyOne",
     {.chosen = 1, .kept = 1, .cancelled = true},
     "Cancelled \u2014 1 kept"},
    // A cancel with none, one and many tracks left.
    {"CancelledAtTheLastOfThree",
     {.chosen = 3, .written = {"a R.trk", "b R.trk"}, .kept = 1, .cancelled = true},
     "Cancelled \u2014 2 written: a R.trk, b R.trk; 1 kept"},
    {"CancelledWithOneLeft",
     {.chosen = 3, .written = {"a R.trk"}, .kept = 1, .cancelled = true, .left = 1},
     "Cancelled after 2 of 3: 1 track left \u2014 1 written: a R.trk; 1 kept"},
    {"CancelledAtTheFirstWithManyLeft",
     {.chosen = 12, .kept = 1, .cancelled = true, .left = 11},
     "Cancelled after 1 of 12: 11 tracks left \u2014 1 kept"},
    {"StoppedWithManyLeft",
     {.chosen = 9, .written = {"a M.trk"}, .failed = "b.trk", .left = 7},
     "Stopped after 2 of 9: b.trk failed, 7 tracks left \u2014 1 written: a M.trk"},
    {"TwentyOneNames",
     {.chosen = 21, .written = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                "l", "m", "n", "o", "p", "q", "r", "s", "t", "u"}},
     "21 written: a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t and 1 more"},
    {"ListConvertedByTheLastBatch",
     {.emptyList = ExecuteReport::EmptyList::Converted},
     "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D"},
    {"ListCancelledInTheLastBatch",
     {.emptyList = ExecuteReport::EmptyList::Cancelled},
     "Nothing to do: the last batch was cancelled; choose tracks with \u201C...\u201D"},
    {"TwentyNamesAndNoMore",
     {.chosen = 23, .written = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                                "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w"}},
     "23 written: a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t and 3 more"},
    {"ThousandsCancelledByEscape",
     {.chosen = 20000,
      .written = std::vector<std::string>(1234, "x"),
      .kept = 1000,
      .current = 2001,
      .cancelled = true,
      .left = 15765},
     "Cancelled after 4,235 of 20,000: 15,765 tracks left \u2014 1,234 written: x, x, x, x, x, "
     "x, x, x, x, x, x, x, x, x, x, x, x, x, x, x and 1,214 more; 1,000 kept; 2,001 already "
     "current"},
    {"TwentyNamesAllShown",
     {.chosen = 20, .written = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"}},
     "20 written: a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t"},
    // Outputs kept as sources of the batch, and files of a folder left out as outputs.
    {"TwoSourcesKeptAndTwoLeftOut",
     {.chosen = 3,
      .written = {"c M.trk"},
      .kept = 2,
      .keptSources = {"a M.trk", "b M.trk"},
      .leftOut = 2},
     "1 written: c M.trk; a M.trk, b M.trk kept: sources of this batch; 2 left out: the "
     "outputs of other chosen tracks"},
    {"CurrentWithOneLeftOutThenCancelled",
     {.chosen = 2, .kept = 1, .current = 1, .cancelled = true, .leftOut = 1},
     "Cancelled \u2014 1 kept; 1 already current; 1 left out: the output of another chosen "
     "track"},
    // Kept outputs are named as written ones are, each kind up to kNamedOutputs.
    {"KeptNamed",
     {.chosen = 3, .written = {"a M.trk"}, .kept = 2, .keptNames = {"b M.trk", "c M.trk"}},
     "1 written: a M.trk; 2 kept: b M.trk, c M.trk"},
    {"KeptTwentyOne",
     {.chosen = 21, .kept = 21, .keptNames = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                              "l", "m", "n", "o", "p", "q", "r", "s", "t", "u"}},
     "21 kept: a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t and 1 more"},
    {"KeptBesideASource",
     {.chosen = 2, .kept = 2, .keptSources = {"a M.trk"}, .keptNames = {"b M.trk"}},
     "1 kept: b M.trk; a M.trk kept: a source of this batch"},
    // Names are shown escaped, in one line.
    {"ControlCharactersEscaped",
     {.chosen = 2, .written = {"a\nb M.trk"}, .failed = "c\x1B.trk"},
     "Failed: c\\x1B.trk \u2014 1 written: a\\nb M.trk"},
    {"StoppedAtTheSecondOfTwoThousand",
     {.chosen = 2000, .failed = "b.trk", .left = 1998},
     "Stopped after 2 of 2,000: b.trk failed, 1,998 tracks left"},
    {"NothingChosenForAReasonThatStays",
     {.nothingChosen = "Nothing taken: why", .emptyList = ExecuteReport::EmptyList::Converted},
     "Nothing taken: why"},
};

// Adds no state of its own; it exists to give the suite its name and each test its row through
// GetParam().
class StatusText : public ::testing::TestWithParam<StatusCase> {};

// Runs once per row of kCases, as a separate test, so one wrong text does not hide the others.
TEST_P(StatusText, SaysWhatHappened) {
    EXPECT_EQ(executeStatusText(GetParam().report), GetParam().expected);
}

// Without the naming lambda GoogleTest would number the rows, and a failure would have to be
// counted out in the table. With it a row can be picked by name in a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, StatusText, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Whatever else a batch did, how it ended comes first: a status line of two lines shows it.
TEST(StatusLineText, OutcomeComesFirstWhateverFollows) {
    // Enough names to show that a long list of outputs does not push the outcome back. The count
    // in the text comes from this vector's size, while "after 2 of 4" comes from chosen and left,
    // so a row may combine 5,902 written with 4 chosen.
    const std::vector<std::string> many(5902, "Long output name M.trk");
    const struct {
        ExecuteReport report;
        // Only the beginning of the text is compared with this; what follows it is left to the
        // exact rows of kCases. Each value needs a blank in it, because the first word is cut out
        // of it below.
        std::string firstWords;
    } cases[] = {
        {{.chosen = 20000,
          .written = many,
          .kept = 1,
          .cancelled = true,
          .left = 14097,
          .keptNames = {"k M.trk"}},
         "Cancelled after 5,903 of 20,000: 14,097 tracks left \u2014 5,902 written: "},
        {{.chosen = 3, .written = {"a M.trk"}, .cancelled = true, .left = 1},
         "Cancelled after 2 of 3: 1 track left \u2014 "},
        {{.chosen = 3, .kept = 1, .cancelled = true, .keptNames = {"c M.trk"}},
         "Cancelled \u2014 1 kept: c M.trk"},
        {{.chosen = 4, .written = many, .failed = "c.trk", .left = 2},
         "Stopped after 2 of 4: c.trk failed, 2 tracks left \u2014 5,902 written: "},
        {{.chosen = 4, .written = many, .failed = "d.trk"}, "Failed: d.trk \u2014 5,902 written: "},
        {{.chosen = 1, .failed = "d.trk"}, "Failed: d.trk"},
        {{.chosen = 5902, .written = many}, "5,902 written: Long output name M.trk, "},
        {{.chosen = 2, .kept = 2, .keptNames = {"a M.trk", "b M.trk"}}, "2 kept: a M.trk, b M.trk"},
    };
    for (const auto& c : cases) {
        const std::string text = executeStatusText(c.report);
        // substr stops at the end of a shorter text, so a text that is too short fails the
        // comparison instead of throwing. The message shows at most 200 bytes.
        EXPECT_EQ(text.substr(0, c.firstWords.size()), c.firstWords) << text.substr(0, 200);
        // Two lines of 40 characters: the outcome is on the first.
        const auto lines =
            statusLines(text, 40, 2, [](std::string_view t) { return static_cast<int>(t.size()); });
        // ASSERT rather than EXPECT: lines[0] on an empty vector would be undefined. A failure
        // here ends the test, and the rows after it are not tried.
        ASSERT_FALSE(lines.empty());
        // Only the first word is looked for on the line, since the break at 40 may fall inside
        // firstWords: "Cancelled after 5,903 of 20,000: 14,097" is 39 wide, so "tracks" goes to
        // the next line. The words checked are such as "Cancelled", "Failed:" or "5,902".
        const std::string head = c.firstWords.substr(0, c.firstWords.find(' '));
        EXPECT_EQ(lines[0].substr(0, head.size()), head);
    }
}

TEST(StatusLineText, ChoiceSaysWhatExecuteWouldTakeNow) {
    // The rows also fix which field wins: nothingChosen is shown even where emptyList is set. A
    // single track is named, and its name escaped, where a count would otherwise stand. The
    // left-out tracks are not taken off the count: 20000 chosen with 3 left out still reads
    // "20,000 tracks chosen".
    const struct {
        ChoiceReport choice;
        const char* expected;
    } cases[] = {
        {{.single = "Hillside.trk"}, "Hillside.trk chosen"},
        {{.single = "a\nb.trk"}, "a\\nb.trk chosen"},
        {{.chosen = 1}, "1 track chosen"},
        {{.chosen = 2}, "2 tracks chosen"},
        {{.chosen = 1, .leftOut = 1},
         "1 track chosen; 1 left out: the output of another chosen track"},
        {{.chosen = 20000, .leftOut = 3},
         "20,000 tracks chosen; 3 left out: the outputs of other chosen tracks"},
        {{.nothingChosen = "Nothing to do: x: why",
          .emptyList = ExecuteReport::EmptyList::Converted},
         "Nothing to do: x: why"},
        {{.emptyList = ExecuteReport::EmptyList::Converted},
         "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D"},
        {{.emptyList = ExecuteReport::EmptyList::Cancelled},
         "Nothing to do: the last batch was cancelled; choose tracks with \u201C...\u201D"},
        {{}, ""}, // nothing ever chosen: cleared
    };
    for (const auto& c : cases)
        EXPECT_EQ(choiceStatusText(c.choice), c.expected) << c.expected;
    EXPECT_EQ(typedNameStatusText({"Hilside.trk", "cannot open: no such file"}),
              "Nothing to do: Hilside.trk: cannot open: no such file");
    // The hex escape in the literal ends at the dot. Put before a letter from a to f or a digit,
    // it would swallow that character too, and the name would be a different one.
    EXPECT_EQ(typedNameStatusText({"a\x1B.trk", "cannot open: no such file"}),
              "Nothing to do: a\\x1B.trk: cannot open: no such file");
}

// With an item given, both functions name it, escaped, followed by its reason. Without one they
// fall back to a general sentence, and only there does the wording differ between dropped items
// and given names.
TEST(StatusLineText, OneItemThatGivesNoTrackSaysWhy) {
    const DroppedTracks none;
    EXPECT_EQ(dropStatusText(none, 0, UntakenItem{"empty", "a folder holding no track"}),
              "Nothing taken: empty: a folder holding no track");
    EXPECT_EQ(namesStatusText(none, 0, UntakenItem{"x\ty.trk", "cannot open: no such file"}),
              "Nothing taken: x\\ty.trk: cannot open: no such file");
    EXPECT_EQ(dropStatusText(none), "Nothing taken: no .trk track among the dropped items");
    EXPECT_EQ(namesStatusText(none), "Nothing taken: no .trk track among the names given");
}

} // namespace
} // namespace mc

namespace mc {
namespace {

TEST(ProgressText, CountsWithACommaBetweenThousands) {
    // The totals lie on both sides of each new comma: 999 has none, 1,000 one and 1,000,000 two.
    // The round numbers also check that a group of zeros is written out in full as "000".
    const struct {
        std::size_t position, total;
        const char* expected;
    } cases[] = {
        {1, 1, "1 of 1 \u2014 Oval.trk"},
        {999, 999, "999 of 999 \u2014 Oval.trk"},
        {1, 1000, "1 of 1,000 \u2014 Oval.trk"},
        {1234, 20000, "1,234 of 20,000 \u2014 Oval.trk"},
        {100000, 999999, "100,000 of 999,999 \u2014 Oval.trk"},
        {1000000, 1234567, "1,000,000 of 1,234,567 \u2014 Oval.trk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressText(c.position, c.total, "Oval.trk"), c.expected) << c.expected;
    EXPECT_EQ(progressText(1, 2, "a\rb.trk"), "1 of 2 \u2014 a\\rb.trk"); // one line
}

// The count shows at the first track, then at the first track 100 ms or more after it last
// showed.
TEST(ProgressPace, ShowsAtTheFirstTrackThenAfterEachTenthOfASecond) {
    using std::chrono::milliseconds;
    // The wait runs from the last count shown, not from a fixed grid of tenths. The count shown at
    // 650 makes 749 too early, being 99 ms later, and 750 due; a grid would have shown it at 749.
    // A call that answers false does not restart the wait: 50 and 99 are refused, yet 100 is due.
    const struct {
        int at;   // ms since the batch started, as each track starts
        bool due; // whether its count shows
    } tracks[] = {{0, true},    {50, false}, {99, false}, {100, true},  {150, false},
                  {199, false}, {200, true}, {650, true}, {749, false}, {750, true}};
    std::chrono::steady_clock::time_point now{};
    const std::chrono::steady_clock::time_point start{std::chrono::hours(1)};
    // The pace reads the time through this lambda, which holds now by reference. The test
    // therefore moves the clock by assignment and needs no sleep, and now must outlive the pace.
    ProgressPace pace([&] { return now; });
    for (const auto& t : tracks) {
        now = start + milliseconds(t.at);
        // Asked exactly once per track, in order of time: an answer of true starts the next wait,
        // so a second call for the same track would change the later answers.
        EXPECT_EQ(pace.due(), t.due) << t.at << " ms";
    }
}

// A face in which every byte is 1 wide, the ellipsis ("\u2026", three bytes) 1 wide too.
int byteWidth(std::string_view text) {
    // Counts the bytes that begin a UTF-8 character. Continuation bytes have 10 as their top two
    // bits and are skipped, so "\xC3\xA4" is 1 wide and plain ASCII is as wide as it is long.
    int width = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    return width;
}

// The ellipsis counts towards the width: eleven b's in a width of 10 become nine and the ellipsis.
// A word longer than a line is broken inside, so twelve letters at width 5 give 5, 5 and 2, and "
// mn" still fits after the last two. Each line takes at least one character even at width 0;
// otherwise the text would never advance.
TEST(StatusLines, BreaksAtBlanksAndCutsTheLastLineShort) {
    const struct {
        const char* what;
        const char* text;
        int width;
        // The most lines allowed, not the number expected: "2 kept" gives one line of the two, and
        // 0 gives none at all.
        int lines;
        std::vector<std::string> shown;
    } cases[] = {
        {"empty", "", 10, 2, {}},
        {"fits in one", "2 kept", 10, 2, {"2 kept"}},
        {"exactly one line", "0123456789", 10, 2, {"0123456789"}},
        {"two lines", "2 written, 1 kept", 10, 2, {"2 written,", "1 kept"}},
        {"blanks between lines dropped", "aaaa   bbbb cc", 7, 2, {"aaaa", "bbbb cc"}},
        {"second line exactly full", "aaaa bbbbbbbbbb", 10, 2, {"aaaa", "bbbbbbbbbb"}},
        {"cut short", "aaaa bbbbbbbbbbb", 10, 2, {"aaaa", "bbbbbbbbb\u2026"}},
        {"cut after a blank drops it", "aaaa bbbbbbbb cc", 10, 2, {"aaaa", "bbbbbbbb\u2026"}},
        {"one line only", "2 written, 1 kept", 10, 1, {"2 written\u2026"}},
        {"a long word broken", "abcdefghijkl mn", 5, 3, {"abcde", "fghij", "kl mn"}},
        {"three lines", "a b c d e f", 3, 3, {"a b", "c d", "e f"}},
        {"no lines", "abc", 10, 0, {}},
        {"umlauts kept whole",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4 x",
         3,
         2,
         {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4 x"}},
        {"an umlaut before the ellipsis",
         "ab \xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4",
         3,
         2,
         {"ab", "\xC3\xA4\xC3\xB6\xE2\x80\xA6"}},
        {"a line too narrow for one character", "abc", 0, 2, {"a", "b\u2026"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusLines(c.text, c.width, c.lines, byteWidth), c.shown) << c.what;
}

} // namespace
} // namespace mc
