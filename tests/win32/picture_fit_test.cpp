#include "win32/picture_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace mc::win32 {
namespace {

struct FitCase {
    int areaWidth, areaHeight, pictureWidth, pictureHeight;
    Rect expected;
};

TEST(FitPicture, KeepsTheAspectAndCentres) {
    const std::array<FitCase, 7> cases{{
        {400, 300, 512, 512, {50, 0, 300, 300}},   // square into a wide area: bars left, right
        {300, 400, 512, 512, {0, 50, 300, 300}},   // square into a tall area: bars above, below
        {512, 512, 512, 512, {0, 0, 512, 512}},    // as it is
        {100, 100, 512, 256, {0, 25, 100, 50}},    // wide picture, shrunk
        {1000, 300, 200, 100, {200, 0, 600, 300}}, // enlarged
        {301, 200, 100, 100, {50, 0, 200, 200}},   // odd margin: the spare pixel on the right
        {60000, 60000, 60000, 40000, {0, 10000, 60000, 40000}}, // past 32 bits
    }};
    for (const FitCase& c : cases)
        EXPECT_EQ(fitPicture(c.areaWidth, c.areaHeight, c.pictureWidth, c.pictureHeight),
                  c.expected)
            << c.areaWidth << "x" << c.areaHeight << " <- " << c.pictureWidth << "x"
            << c.pictureHeight;
}

TEST(FitPicture, NothingForAnEmptyAreaOrPicture) {
    EXPECT_EQ(fitPicture(0, 100, 10, 10), Rect{});
    EXPECT_EQ(fitPicture(100, -5, 10, 10), Rect{});
    EXPECT_EQ(fitPicture(100, 100, 0, 10), Rect{});
    EXPECT_EQ(fitPicture(100, 100, 10, 0), Rect{});
}

TEST(RgbaToBgra, SwapsRedAndBlueOfEachPixel) {
    const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 250, 0, 17, 255};
    EXPECT_EQ(rgbaToBgra(rgba), (std::vector<std::uint8_t>{3, 2, 1, 4, 17, 0, 250, 255}));
    EXPECT_TRUE(rgbaToBgra({}).empty());
}

} // namespace
} // namespace mc::win32
