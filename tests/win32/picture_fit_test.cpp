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

TEST(FadedBgra, ShowsAThirdOfThePictureOverTheBackground) {
    // Worked by hand: 35 % of the picture, 65 % of the background, to the nearest.
    const std::vector<std::uint8_t> bgra{
        0,   0,   0,   255, // black over (240, 240, 240): 156 each
        255, 255, 255, 7,   // white: 35 * 255 + 65 * 240 = 24525, 245.25 -> 245
        10,  100, 200, 0,   // blue 10: 159.5, rounded up to 160; green 191; red 226
        240, 240, 240, 1,   // the background itself stays
    };
    EXPECT_EQ(fadedBgra(bgra, 240, 240, 240), (std::vector<std::uint8_t>{
                                                  156, 156, 156, 255, //
                                                  245, 245, 245, 7,   //
                                                  160, 191, 226, 0,   //
                                                  240, 240, 240, 1,   //
                                              }));
    // Each channel over its own background colour: red 212, green 208, blue 200.
    const std::vector<std::uint8_t> pixel{0, 0, 0, 9, 255, 255, 255, 9};
    EXPECT_EQ(fadedBgra(pixel, 212, 208, 200),
              (std::vector<std::uint8_t>{130, 135, 138, 9, 219, 224, 227, 9}));
    EXPECT_TRUE(fadedBgra({}, 1, 2, 3).empty());
}

} // namespace
} // namespace mc::win32
