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
