/*
 * Draws on small pictures and probes single pixels, both where ink must be and where paper must
 * remain, first for a plain line and then for shapes reaching far past the edges.
 */
#include "picture/canvas.h"

#include <gtest/gtest.h>

#include <limits>

namespace mc {
namespace {

constexpr Rgba kPaper{10, 20, 30, 255};
constexpr Rgba kInk{200, 100, 0, 255};

TEST(CanvasTest, LineCoversItsWidthAndNothingFarFromIt) {
    Image image(12, 10, kPaper);
    Canvas(image).line({2, 5}, {10, 5}, 2, kInk); // rows 4 and 5 lie within the width
    for (int x = 3; x <= 8; ++x) {
        EXPECT_EQ(image.at(x, 4), kInk) << x;
        EXPECT_EQ(image.at(x, 5), kInk) << x;
        EXPECT_EQ(image.at(x, 2), kPaper) << x;
        EXPECT_EQ(image.at(x, 7), kPaper) << x;
    }
    // The round ends reach one pixel beyond 2 and 10, to 1 and 11, so columns 0 and 11 stay paper.
    EXPECT_EQ(image.at(0, 5), kPaper); // beyond the round end
    EXPECT_EQ(image.at(11, 4), kPaper);
}

TEST(CanvasTest, ShapesFarOutsideAreClipped) {
    Image image(8, 8, kPaper);
    Canvas canvas(image);
    // Neither value fits an int, so clipping has to come before any conversion to pixel numbers.
    const double huge = 1e12, inf = std::numeric_limits<double>::infinity();
    canvas.line({-huge, -huge}, {huge, huge}, 3, kInk); // crosses the picture
    canvas.line({-5, 3}, {inf, 3}, 2, kInk);
    canvas.disc({1e9, -1e9}, 4, kInk);
    const Point triangle[] = {{-1e9, -1e9}, {1e9, -1e9}, {0, -5}};
    canvas.convexPolygon(triangle, kInk);
    canvas.box(-3, -3, 5, 5, kInk);
    EXPECT_EQ(image.at(4, 4), kInk);
    EXPECT_EQ(image.at(0, 0), kInk);
    EXPECT_EQ(image.at(7, 0), kPaper);
}

} // namespace
} // namespace mc
