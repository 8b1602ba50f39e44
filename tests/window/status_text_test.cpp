// The status line's text after Execute, case by case.

#include "window/status_text.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

struct StatusCase {
    const char* name;
    ExecuteReport report;
    const char* expected;
};

const StatusCase kCases[] = {
    {"NoTrack", {}, "Nothing to do: no track chosen"},
    {"OneCurrent",
     {.chosen = 1, .current = 1},
     "Nothing to do: the track is already version 0x105 and no option is ticked"},
    {"ThreeCurrent",
     {.chosen = 3, .current = 3},
     "Nothing to do: the tracks are already version 0x105 and no option is ticked"},
    {"OneWritten", {.chosen = 1, .written = {"Oval M.trk"}}, "1 written \u2014 Oval M.trk"},
    {"WrittenKeptFailed",
     {.chosen = 5,
      .written = {"Oval MR.trk", "Hill MR.trk"},
      .kept = 1,
      .failed = "Dune.trk",
      .left = 1},
     "2 written, 1 kept, 1 failed (Dune.trk) \u2014 Oval MR.trk, Hill MR.trk. Stopped: 1 track "
     "left"},
    {"FailedLast",
     {.chosen = 2, .written = {"a U.trk"}, .failed = "b.trk"},
     "1 written, 1 failed (b.trk) \u2014 a U.trk"},
    {"FailedFirstOfThree",
     {.chosen = 3, .failed = "a.trk", .left = 2},
     "0 written, 1 failed (a.trk). Stopped: 2 tracks left"},
    {"KeptOnly", {.chosen = 2, .kept = 2}, "2 kept"},
    {"CurrentBesideWritten",
     {.chosen = 2, .written = {"a U.trk"}, .current = 1},
     "1 written, 1 already current \u2014 a U.trk"},
    {"CancelledAtSecondOfFour",
     {.chosen = 4, .written = {"a R.trk"}, .kept = 1, .cancelled = true, .left = 2},
     "1 written, 1 kept \u2014 a R.trk. Cancelled: 2 tracks left"},
    {"CancelledAtTheOnlyOne", {.chosen = 1, .kept = 1, .cancelled = true}, "1 kept. Cancelled"},
    // A cancel with none, one and many tracks left.
    {"CancelledAtTheLastOfThree",
     {.chosen = 3, .written = {"a R.trk", "b R.trk"}, .kept = 1, .cancelled = true},
     "2 written, 1 kept \u2014 a R.trk, b R.trk. Cancelled"},
    {"CancelledWithOneLeft",
     {.chosen = 3, .written = {"a R.trk"}, .kept = 1, .cancelled = true, .left = 1},
     "1 written, 1 kept \u2014 a R.trk. Cancelled: 1 track left"},
    {"CancelledAtTheFirstWithManyLeft",
     {.chosen = 12, .kept = 1, .cancelled = true, .left = 11},
     "1 kept. Cancelled: 11 tracks left"},
    {"StoppedWithManyLeft",
     {.chosen = 9, .written = {"a M.trk"}, .failed = "b.trk", .left = 7},
     "1 written, 1 failed (b.trk) \u2014 a M.trk. Stopped: 7 tracks left"},
    {"TwentyOneNames",
     {.chosen = 21, .written = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                "l", "m", "n", "o", "p", "q", "r", "s", "t", "u"}},
     "21 written \u2014 a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t and 1 more"},
    {"ListConvertedByTheLastBatch",
     {.emptyList = ExecuteReport::EmptyList::Converted},
     "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D"},
    {"ListCancelledInTheLastBatch",
     {.emptyList = ExecuteReport::EmptyList::Cancelled},
     "Nothing to do: the last batch was cancelled; choose tracks with \u201C...\u201D"},
    {"TwentyNamesAndNoMore",
     {.chosen = 23, .written = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                                "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w"}},
     "23 written \u2014 a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t and 3 more"},
    {"ThousandsCancelledByEscape",
     {.chosen = 20000,
      .written = std::vector<std::string>(1234, "x"),
      .kept = 1000,
      .current = 2001,
      .cancelled = true,
      .left = 15765},
     "1,234 written, 1,000 kept, 2,001 already current — x, x, x, x, x, x, x, x, x, x, x, x, "
     "x, x, x, x, x, x, x, x and 1,214 more. Cancelled: 15,765 tracks left"},
    {"TwentyNamesAllShown",
     {.chosen = 20, .written = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"}},
     "20 written \u2014 a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t"},
    // Outputs kept as sources of the batch, and files of a folder left out as outputs.
    {"TwoSourcesKeptAndTwoLeftOut",
     {.chosen = 3,
      .written = {"c M.trk"},
      .kept = 2,
      .keptSources = {"a M.trk", "b M.trk"},
      .leftOut = 2},
     "1 written, 2 kept \u2014 c M.trk; a M.trk, b M.trk kept: sources of this batch; 2 left "
     "out: the outputs of other chosen tracks"},
    {"CurrentWithOneLeftOutThenCancelled",
     {.chosen = 2, .kept = 1, .current = 1, .cancelled = true, .leftOut = 1},
     "1 kept, 1 already current; 1 left out: the output of another chosen track. Cancelled"},
    {"NothingChosenForAReasonThatStays",
     {.nothingChosen = "Nothing taken: why", .emptyList = ExecuteReport::EmptyList::Converted},
     "Nothing taken: why"},
};

class StatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusText, SaysWhatHappened) {
    EXPECT_EQ(executeStatusText(GetParam().report), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusText, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace mc

namespace mc {
namespace {

TEST(ProgressText, CountsWithACommaBetweenThousands) {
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
}

// The count shows at the first track, then at the first track 100 ms or more after it last
// showed.
TEST(ProgressPace, ShowsAtTheFirstTrackThenAfterEachTenthOfASecond) {
    using std::chrono::milliseconds;
    const struct {
        int at;   // ms since the batch started, as each track starts
        bool due; // whether its count shows
    } tracks[] = {{0, true},    {50, false}, {99, false}, {100, true},  {150, false},
                  {199, false}, {200, true}, {650, true}, {749, false}, {750, true}};
    std::chrono::steady_clock::time_point now{};
    const std::chrono::steady_clock::time_point start{std::chrono::hours(1)};
    ProgressPace pace([&] { return now; });
    for (const auto& t : tracks) {
        now = start + milliseconds(t.at);
        EXPECT_EQ(pace.due(), t.due) << t.at << " ms";
    }
}

// A face in which every byte is 1 wide, the ellipsis ("\u2026", three bytes) 1 wide too.
int byteWidth(std::string_view text) {
    int width = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    return width;
}

TEST(StatusLines, BreaksAtBlanksAndCutsTheLastLineShort) {
    const struct {
        const char* what;
        const char* text;
        int width;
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
