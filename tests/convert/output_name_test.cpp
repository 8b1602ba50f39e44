/*
 * Checks how the name of a converted file follows from the source path, the options and the track
 * version, and how a file is recognised as such an output. outputFileName builds the full name,
 * outputNamePrefix gives the beginning shared by the outputs of one source, and isOutputOf tells
 * whether a candidate is what the given options would write. The tests pass bare paths and create
 * no files.
 */
#include "convert/converter.h"
#include "convert/output_name.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

namespace fs = std::filesystem;

// The last four characters of the file name are cut whatever they are, so "Track.bak" loses ".bak"
// and "abcd" loses everything. Then come a space, the letters in the order M, R, U, and ".trk" in
// lower case. In this table U goes to versions 0x100 and 0x102 but not to 0x105 or 0x106.
TEST(OutputNameTest, Table) {
    constexpr ConversionOptions none{}, m{.mirror = true}, r{.reverse = true},
        mr{.mirror = true, .reverse = true};
    struct Case {
        const char* source;
        ConversionOptions options;
        std::uint16_t version;
        const char* output;
    };
    const Case cases[] = {
        {"Oval.trk", m, 0x105, "Oval M.trk"},
        {"Oval.trk", r, 0x105, "Oval R.trk"},
        {"Oval.trk", mr, 0x102, "Oval MRU.trk"},
        {"Oval.trk", none, 0x100, "Oval U.trk"},
        {"Oval.trk", mr, 0x106, "Oval MR.trk"},
        {"OVAL.TRK", r, 0x105, "OVAL R.trk"},
        {"Oval M.trk", m, 0x105, "Oval M M.trk"},
        {"Track.bak", m, 0x105, "Track M.trk"},
        {"abcd", m, 0x105, " M.trk"},
        {"ab", r, 0x105, " R.trk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputFileName(c.source, c.options, c.version), fs::path(c.output)) << c.source;
}

TEST(OutputNameTest, StaysInTheSourceFolder) {
    const fs::path folder = fs::path("tracks") / "club";
    EXPECT_EQ(outputFileName(folder / "Oval.trk", {.mirror = true}, 0x105), folder / "Oval M.trk");
    // A short name loses its own characters only, never the folder's.
    EXPECT_EQ(outputFileName(folder / "ab", {.mirror = true}, 0x105), folder / " M.trk");
}

// The prefix ends with the space before the letters, so it fits each choice of options. A source
// named "Oval M.trk" keeps its M, because its own outputs start with "Oval M ".
TEST(OutputNameTest, PrefixOfEveryOutput) {
    const fs::path folder = fs::path("tracks") / "club";
    EXPECT_EQ(outputNamePrefix(folder / "Oval.trk"), folder / "Oval ");
    EXPECT_EQ(outputNamePrefix(folder / "Oval M.trk"), folder / "Oval M ");
    EXPECT_EQ(outputNamePrefix(folder / "abcd"), folder / " ");
    EXPECT_EQ(outputNamePrefix(folder / "ab"), folder / " ");
}

// A match needs the exact name for these options and this version, in the source's own folder. The
// same letters in another order, as in "Oval RM.trk", do not match, and neither does the source
// itself.
TEST(OutputNameTest, IsOutputOfTable) {
    const fs::path oval = fs::path("tracks") / "Oval.trk";
    const auto in = [](const char* name) { return fs::path("tracks") / name; };
    struct Case {
        fs::path candidate;
        ConversionOptions options;
        std::uint16_t version;
        bool output;
    };
    const Case cases[] = {
        {in("Oval M.trk"), {.mirror = true}, 0x105, true},
        {in("Oval M.trk"), {.reverse = true}, 0x105, false},
        {in("Oval M.trk"), {.mirror = true}, 0x104, false}, // that one is "Oval MU.trk"
        {in("Oval MU.trk"), {.mirror = true}, 0x104, true},
        {in("Oval MR.trk"), {.mirror = true, .reverse = true}, 0x106, true},
        {in("Oval RM.trk"), {.mirror = true, .reverse = true}, 0x105, false},
        {in("Oval U.trk"), {}, 0x100, true},
        {in("Oval .trk"), {}, 0x105, false}, // nothing is written for a current track
        {fs::path("other") / "Oval M.trk", {.mirror = true}, 0x105, false},
        {oval, {.mirror = true}, 0x105, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOutputOf(c.candidate, oval, c.options, c.version), c.output)
            << c.candidate << " " << std::hex << c.version;
}

#ifdef _WIN32
// Built on Windows only, as elsewhere a backslash or a drive colon is an ordinary character in a
// file name. "D:Oval.trk" is relative to the current folder of the drive, so no separator may be
// added after the colon.
TEST(OutputNameTest, WindowsSeparatorsAndDrives) {
    EXPECT_EQ(outputFileName(L"D:\\Tracks\\Oval.trk", {.mirror = true}, 0x105),
              fs::path(L"D:\\Tracks\\Oval M.trk"));
    EXPECT_EQ(outputFileName(L"D:/Tracks/Oval.trk", {.reverse = true}, 0x105),
              fs::path(L"D:/Tracks/Oval R.trk"));
    EXPECT_EQ(outputFileName(L"D:Oval.trk", {}, 0x104), fs::path(L"D:Oval U.trk"));
}

// A backslash, a slash and a drive colon each end the folder part, so the question shows the same
// bare name in all three cases.
TEST(OutputNameTest, QuestionNamesTheFileAfterTheLastSeparator) {
    EXPECT_EQ(TrackConverter::questionText(L"D:\\Tracks\\Oval M.trk"),
              "Oval M.trk already exists. Replace?");
    EXPECT_EQ(TrackConverter::questionText(L"D:/Tracks/Oval M.trk"),
              "Oval M.trk already exists. Replace?");
    EXPECT_EQ(TrackConverter::questionText(L"D:Oval M.trk"), "Oval M.trk already exists. Replace?");
}
#endif

} // namespace
} // namespace mc
