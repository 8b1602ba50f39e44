#include "convert/converter.h"
#include "convert/output_name.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

namespace fs = std::filesystem;

TEST(OutputNameTest, Table) {
    struct Case {
        const char* source;
        bool mirror, reverse, upgrade;
        const char* output;
    };
    const Case cases[] = {
        {"Oval.trk", true, false, false, "Oval M.trk"},
        {"Oval.trk", false, true, false, "Oval R.trk"},
        {"Oval.trk", true, true, true, "Oval MRU.trk"},
        {"Oval.trk", false, false, true, "Oval U.trk"},
        {"OVAL.TRK", false, true, false, "OVAL R.trk"},
        {"Oval M.trk", true, false, false, "Oval M M.trk"},
        {"Track.bak", true, false, false, "Track M.trk"},
        {"abcd", true, false, false, " M.trk"},
        {"ab", false, true, false, " R.trk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputFileName(c.source, c.mirror, c.reverse, c.upgrade), fs::path(c.output))
            << c.source;
}

TEST(OutputNameTest, StaysInTheSourceFolder) {
    const fs::path folder = fs::path("tracks") / "club";
    EXPECT_EQ(outputFileName(folder / "Oval.trk", true, false, false), folder / "Oval M.trk");
    // A short name loses its own characters only, never the folder's.
    EXPECT_EQ(outputFileName(folder / "ab", true, false, false), folder / " M.trk");
}

#ifdef _WIN32
TEST(OutputNameTest, WindowsSeparatorsAndDrives) {
    EXPECT_EQ(outputFileName(L"D:\\Tracks\\Oval.trk", true, false, false),
              fs::path(L"D:\\Tracks\\Oval M.trk"));
    EXPECT_EQ(outputFileName(L"D:/Tracks/Oval.trk", false, true, false),
              fs::path(L"D:/Tracks/Oval R.trk"));
    EXPECT_EQ(outputFileName(L"D:Oval.trk", false, false, true), fs::path(L"D:Oval U.trk"));
}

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
