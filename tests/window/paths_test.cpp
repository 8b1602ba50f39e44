#include "window/paths.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(Paths, SplitsAtTheLastSeparator) {
#ifdef _WIN32
    EXPECT_EQ(paths::pathPart("D:\\Games\\GR\\GeneRally.exe"), "D:\\Games\\GR\\");
    EXPECT_EQ(paths::fileNamePart("D:\\Games\\GR\\GeneRally.exe"), "GeneRally.exe");
    EXPECT_EQ(paths::pathPart("D:Oval.trk"), "D:");
    EXPECT_EQ(paths::fileNamePart("D:Oval.trk"), "Oval.trk");
#else
    EXPECT_EQ(paths::pathPart("/games/gr/GeneRally.exe"), "/games/gr/");
    EXPECT_EQ(paths::fileNamePart("/games/gr/GeneRally.exe"), "GeneRally.exe");
#endif
    EXPECT_EQ(paths::pathPart("Oval.trk"), "");
    EXPECT_EQ(paths::fileNamePart("Oval.trk"), "Oval.trk");
}

} // namespace
} // namespace mc
