/*
 * Checks that pathFromUtf8 and utf8FromPath carry a name between UTF-8 and std::filesystem::path
 * without loss, and that pathsFromUtf8 does the same for a list.
 */
#include "platform/fs_path.h"

#include <gtest/gtest.h>

#include <string>

namespace mc::platform {
namespace {

// "Straße €.trk": the path holds the same characters, whatever its encoding on the system.
TEST(FsPath, KeepsTheCharactersOfAUtf8Name) {
    // Split because a \x escape takes every hex digit that follows: joined, "\x9Fe" would swallow
    // the e.
    const std::string name = "Stra\xC3\x9F"
                             "e \xE2\x82\xAC.trk";
    const std::filesystem::path path = pathFromUtf8(name);
    EXPECT_TRUE(path.u8string() == u8"Stra\u00DFe \u20AC.trk");
#ifdef _WIN32
    EXPECT_EQ(path.native(), L"Stra\x00DF"
                             L"e \x20AC.trk");
#else
    EXPECT_EQ(path.native(), name); // the same bytes
#endif
    EXPECT_EQ(utf8FromPath(path), name);
}

TEST(FsPath, EmptyStaysEmpty) {
    EXPECT_TRUE(pathFromUtf8("").empty());
    EXPECT_EQ(utf8FromPath({}), "");
}

TEST(FsPath, EveryNameOfARunInItsOrder) {
    // "b" comes before "a" so that a sorted result would fail.
    const std::vector<std::filesystem::path> paths = pathsFromUtf8({"b.trk", "a.trk",
                                                                    "Stra\xC3\x9F"
                                                                    "e.trk"});
    // ASSERT ends the test here, as indexing a shorter vector below would be undefined.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], pathFromUtf8("b.trk"));
    EXPECT_EQ(paths[1], pathFromUtf8("a.trk"));
    EXPECT_EQ(utf8FromPath(paths[2]), "Stra\xC3\x9F"
                                      "e.trk");
    EXPECT_TRUE(pathsFromUtf8({}).empty());
}

} // namespace
} // namespace mc::platform
