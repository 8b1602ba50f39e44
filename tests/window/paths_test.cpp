/*
 * Checks the path helpers against the rules of the system the tests are built for: where a name
 * splits, which characters separate, which final separator stays, and how relative and non-ASCII
 * names resolve. The splitting and trimming checks work on strings alone and take their rows from
 * a Windows or a POSIX table chosen at compile time. The others touch real files: the working
 * directory fixture creates a folder and a file by relative name before each test, and the last
 * test writes into a temporary folder of its own.
 */
#include "window/paths.h"

#include "platform/fs_path.h"
#include "in_temp_folder.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mc {
namespace {

namespace fs = std::filesystem;

// In each row pathPart followed by fileNamePart gives name back, so the separator stays with the
// path and nothing is lost.
struct SplitCase {
    const char* name;
    const char* pathPart;
    const char* fileNamePart;
};

class PathSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PathSplit, SplitsAfterTheLastSeparator) {
    EXPECT_EQ(paths::pathPart(GetParam().name), GetParam().pathPart);
    EXPECT_EQ(paths::fileNamePart(GetParam().name), GetParam().fileNamePart);
}

#ifdef _WIN32
// A drive's colon ends the path part even with no backslash after it: "D:Oval.trk" gives "D:" and
// "Oval.trk".
INSTANTIATE_TEST_SUITE_P(
    Windows, PathSplit,
    ::testing::Values(SplitCase{"D:\\Games\\GR\\GeneRally.exe", "D:\\Games\\GR\\", "GeneRally.exe"},
                      SplitCase{"D:Oval.trk", "D:", "Oval.trk"}, SplitCase{"D:\\", "D:\\", ""},
                      SplitCase{"Oval.trk", "", "Oval.trk"}, SplitCase{"", "", ""}));
#else
// Backslash and colon are ordinary characters here, so "D:\Games\Oval.trk" is one file name with
// an empty path part.
INSTANTIATE_TEST_SUITE_P(
    Posix, PathSplit,
    ::testing::Values(SplitCase{"/games/gr/GeneRally.exe", "/games/gr/", "GeneRally.exe"},
                      SplitCase{"D:\\Games\\Oval.trk", "", "D:\\Games\\Oval.trk"},
                      SplitCase{"/", "/", ""}, SplitCase{"Oval.trk", "", "Oval.trk"},
                      SplitCase{"", "", ""}));
#endif

// The separator written, and the characters that end a folder in a name.
TEST(PathSeparators, AreTheSystemsOwn) {
    struct Case {
        char c;
        bool separator;
    };
#ifdef _WIN32
    EXPECT_EQ(paths::separator(), '\\');
    const Case cases[] = {{'\\', true}, {'/', true},  {':', true},
                          {'.', false}, {'a', false}, {' ', false}};
#else
    EXPECT_EQ(paths::separator(), '/');
    const Case cases[] = {{'/', true},  {'\\', false}, {':', false},
                          {'.', false}, {'a', false},  {' ', false}};
#endif
    for (const Case& c : cases)
        EXPECT_EQ(paths::isSeparator(c.c), c.separator) << c.c;
}

struct FolderCase {
    const char* folder;
    const char* kept;
};

class FinalSeparator : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FinalSeparator, IsDroppedUnlessItFollowsADrive) {
    EXPECT_EQ(paths::withoutFinalSeparator(GetParam().folder), GetParam().kept);
}

#ifdef _WIN32
// "D:\" keeps its separator because "D:" alone means the current folder on that drive; a lone "\"
// stays too, since dropping it would leave an empty name.
INSTANTIATE_TEST_SUITE_P(
    Windows, FinalSeparator,
    ::testing::Values(FolderCase{"D:\\Games\\GR\\Tracks\\", "D:\\Games\\GR\\Tracks"},
                      FolderCase{"D:\\", "D:\\"}, FolderCase{"Tracks\\", "Tracks"},
                      FolderCase{"\\", "\\"}, FolderCase{"Tracks", "Tracks"}));
#else
INSTANTIATE_TEST_SUITE_P(Posix, FinalSeparator,
                         ::testing::Values(FolderCase{"/games/gr/Tracks/", "/games/gr/Tracks"},
                                           FolderCase{"Tracks/", "Tracks"}, FolderCase{"/", "/"},
                                           FolderCase{"Tracks", "Tracks"}));
#endif

class WorkingDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory("sub");
        std::ofstream("sub/Oval.trk") << "x";
    }

  private:
    // Constructed with the fixture, so it is in place before SetUp creates anything by relative
    // name.
    test::InTempFolder m_folder;
};

TEST_F(WorkingDirectory, FileExistsOnlyForRegularFiles) {
    const std::string sep(1, paths::separator());
    EXPECT_TRUE(paths::fileExists("sub" + sep + "Oval.trk"));
    EXPECT_TRUE(paths::fileExists(paths::workingDirectory() + sep + "sub" + sep + "Oval.trk"));
    EXPECT_FALSE(paths::fileExists("sub"));
    // The file exists only inside "sub"; the bare name must not find it there.
    EXPECT_FALSE(paths::fileExists("Oval.trk"));
    EXPECT_FALSE(paths::fileExists(""));
    EXPECT_FALSE(paths::fileExists("a.trk; b.trk"));
}

TEST_F(WorkingDirectory, AbsoluteCountsFromTheWorkingDirectory) {
    const std::string sep(1, paths::separator());
    const std::string here = paths::workingDirectory();
    EXPECT_EQ(paths::absolute("Oval.trk"), here + sep + "Oval.trk");
    // The ".." is folded away in the result, and no Oval.trk has to exist in the working directory
    // for that.
    EXPECT_EQ(paths::absolute("sub" + sep + ".." + sep + "Oval.trk"), here + sep + "Oval.trk");
    EXPECT_EQ(paths::absolute(here + sep + "sub"), here + sep + "sub");
}

TEST(Paths, NamesOutsideAsciiSurviveTheWayThroughTheSystem) {
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \x9F escape.
    const std::string name = "Stra\xC3\x9F"
                             "e \xE2\x82\xAC.trk"; // "Straße €.trk" in UTF-8
    EXPECT_EQ(platform::utf8FromPath(platform::pathFromUtf8(name)), name);
    test::TempDir dir;
    const fs::path file =
        platform::pathFromUtf8(platform::utf8FromPath(dir.path()) + paths::separator() + name);
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // checks.
    std::ofstream(file) << "x";
    EXPECT_TRUE(paths::fileExists(platform::utf8FromPath(file)));
    const fs::directory_iterator first(dir.path());
    // Fatal on an empty folder, as the end iterator must not be dereferenced below.
    ASSERT_NE(first, fs::directory_iterator());
    // Reads the name back from the folder listing, which a check through the same converted path
    // could not replace.
    EXPECT_EQ(platform::utf8FromPath(first->path().filename()), name);
}

} // namespace
} // namespace mc
