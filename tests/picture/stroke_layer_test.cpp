#include "picture/stroke_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace mc {
namespace {

// The picture spans more than one block of 64 x 64 pixels each way, and its edges are not
// block edges.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A line from a to b.
struct Segment {
    Point a, b;
};

// Draws each segment as a piece of its own: the points a0, b0, a1, b1... with a piece from
// each a to its b.
void drawSegments(StrokeLayer& layer, const std::vector<Segment>& segments) {
    std::vector<Point> points;
    std::vector<std::uint32_t> starts;
    for (const Segment& s : segments) {
        starts.push_back(static_cast<std::uint32_t>(points.size()));
        points.push_back(s.a);
        points.push_back(s.b);
    }
    layer.pieces(points, starts);
}

int coverageOf(double c) {
    return static_cast<int>(std::lround(255 * std::clamp(c, 0.0, 1.0)));
}

std::vector<Segment> denseLines() {
    std::vector<Segment> lines = {
        {{112.5, 10.5}, {146.5, 35.5}}, // its edge passes a block edge between two rows
        {{-3, 25}, {257, 25}},          // level, through the picture
        {{64.2, -10}, {64.2, 160}},     // upright, along a block edge
        {{10, 63.6}, {190, 64.4}},      // nearly level, along a block edge
        {{30, 30}, {30, 30}},           // a dot
        {{199.5, 149.5}, {260, 170}},   // from the last pixel out
        {{-40, -30}, {5, 2}},           // from far outside in
    };
    std::uint32_t seed = 2024;
    const auto next = [&seed](int limit) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % static_cast<std::uint32_t>(limit * 4)) / 4;
    };
    for (int k = 0; k < 200; ++k) {
        const Point a{next(kWidth + 20) - 10, next(kHeight + 20) - 10};
        // Long lines and short ones.
        const Point b = k % 3 == 0 ? Point{a.x + next(16) - 8, a.y + next(16) - 8}
                                   : Point{next(kWidth), next(kHeight)};
        lines.push_back({a, b});
    }
    return lines;
}

struct WidthCase {
    double width;        // of the stroke
    double outlineWidth; // in all
};

void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << "width " << c.width << " in an outline " << c.outlineWidth;
}

class StrokeLayerTest : public testing::TestWithParam<WidthCase> {};

// However many lines cross, and in whichever block, each pixel is covered as its nearest
// line covers it: fully within the stroke's width (less half a pixel), fading out over a
// pixel at the edges of the stroke and of the outline, not at all beyond.
TEST_P(StrokeLayerTest, DenseLinesGiveEachPixelTheCoverageOfItsNearestLine) {
    const WidthCase c = GetParam();
    const std::vector<Segment> lines = denseLines();
    // Stroke coverage shows as white on black with no outline, outline coverage as white on
    // black with no stroke.
    const auto draw = [&](Rgba colour, Rgba outline) {
        StrokeLayer layer(kWidth, kHeight, c.width, c.outlineWidth);
        drawSegments(layer, lines);
        Image image(kWidth, kHeight, {0, 0, 0, 255});
        layer.paintOnto(image, colour, outline);
        return image;
    };
    const Image stroke = draw({255, 255, 255, 255}, {0, 0, 0, 0});
    const Image outline = draw({0, 0, 0, 0}, {255, 255, 255, 255});
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double nearest = 1e9;
            for (const auto& line : lines)
                nearest = std::min(nearest, distanceToSegment({x + 0.5, y + 0.5}, line.a, line.b));
            const int expectedStroke = coverageOf(std::min(c.width / 2 + 0.5 - nearest, c.width));
            const int expectedOutline = coverageOf(c.outlineWidth / 2 + 0.5 - nearest);
            // One level either way for rounding.
            const bool strokeOk = std::abs(stroke.at(x, y).r - expectedStroke) <= 1;
            const bool outlineOk = std::abs(outline.at(x, y).r - expectedOutline) <= 1;
            if ((!strokeOk || !outlineOk) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): stroke "
                              << int{stroke.at(x, y).r} << " for " << expectedStroke << ", outline "
                              << int{outline.at(x, y).r} << " for " << expectedOutline;
        }
    EXPECT_EQ(mismatches, 0);
}

// A layer started again keeps nothing of its last batch: the picture is that of a new layer.
TEST(StrokeLayerRestartTest, KeepsNothingOfTheLastBatch) {
    const std::vector<Segment> lines = denseLines();
    const std::vector<Segment> few = {{{20, 20}, {180, 130}}};
    StrokeLayer reused(kWidth, kHeight, 8.0, 11.6);
    drawSegments(reused, lines);
    reused.dot({100, 75});
    reused.restart(2.0, 3.8);
    drawSegments(reused, few);
    reused.dot({40, 120});
    StrokeLayer fresh(kWidth, kHeight, 2.0, 3.8);
    drawSegments(fresh, few);
    fresh.dot({40, 120});
    Image afterRestart(kWidth, kHeight, {0, 0, 0, 255}), expected = afterRestart;
    reused.paintOnto(afterRestart, {255, 255, 255, 255}, {0, 0, 255, 255});
    fresh.paintOnto(expected, {255, 255, 255, 255}, {0, 0, 255, 255});
    EXPECT_EQ(afterRestart, expected);
    EXPECT_EQ(afterRestart.at(5, 5), (Rgba{0, 0, 0, 255})); // far from the new line
}

// A batch that covers the whole picture (every block full through and through) leaves
// nothing behind either: the next batch's line is drawn where the full blocks were.
TEST(StrokeLayerRestartTest, KeepsNothingOfAFullPicture) {
    std::vector<Segment> rows;
    for (int y = -2; y < kHeight + 4; y += 4)
        rows.push_back({{-10, y + 0.5}, {kWidth + 10, y + 0.5}});
    const std::vector<Segment> few = {{{20, 20}, {180, 130}}};
    StrokeLayer reused(kWidth, kHeight, 8.0, 11.6);
    drawSegments(reused, rows);
    Image full(kWidth, kHeight, {0, 0, 0, 255});
    reused.paintOnto(full, {255, 255, 255, 255}, {0, 0, 255, 255});
    ASSERT_EQ(full.at(0, 0), (Rgba{255, 255, 255, 255}));
    ASSERT_EQ(full.at(kWidth - 1, kHeight - 1), (Rgba{255, 255, 255, 255}));
    reused.restart(2.0, 3.8);
    drawSegments(reused, few);
    StrokeLayer fresh(kWidth, kHeight, 2.0, 3.8);
    drawSegments(fresh, few);
    Image afterRestart(kWidth, kHeight, {0, 0, 0, 255}), expected = afterRestart;
    reused.paintOnto(afterRestart, {255, 255, 255, 255}, {0, 0, 255, 255});
    fresh.paintOnto(expected, {255, 255, 255, 255}, {0, 0, 255, 255});
    EXPECT_EQ(afterRestart, expected);
    EXPECT_EQ(afterRestart.at(100, 75), (Rgba{255, 255, 255, 255})); // on the new line
}

// The racing line at one pixel a cell, and a wide line of a large picture.
INSTANTIATE_TEST_SUITE_P(Widths, StrokeLayerTest,
                         testing::Values(WidthCase{2.0, 3.8}, WidthCase{8.0, 11.6}));

} // namespace
} // namespace mc
