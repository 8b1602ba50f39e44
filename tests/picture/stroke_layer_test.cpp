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

// Stroke and outline coverage of the pieces from each of `starts` to the next point, shown
// as the red and the blue of white-on-black pictures.
struct Coverage {
    Image stroke, outline;
};
Coverage drawPieces(const std::vector<Point>& points, const std::vector<std::uint32_t>& starts,
                    double width, double outlineWidth) {
    const auto draw = [&](Rgba colour, Rgba outline) {
        StrokeLayer layer(kWidth, kHeight, width, outlineWidth);
        layer.pieces(points, starts);
        Image image(kWidth, kHeight, {0, 0, 0, 255});
        layer.paintOnto(image, colour, outline);
        return image;
    };
    return {draw({255, 255, 255, 255}, {0, 0, 0, 0}), draw({0, 0, 0, 0}, {255, 255, 255, 255})};
}

// The largest difference between each pixel's coverage and that of its nearest piece of the
// line through `points` (every piece, as written).
int furthestFromNearestPiece(const std::vector<Point>& points, const Coverage& drawn, double width,
                             double outlineWidth) {
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double nearest = 1e9;
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                nearest = std::min(nearest,
                                   distanceToSegment({x + 0.5, y + 0.5}, points[i], points[i + 1]));
            const int stroke = coverageOf(std::min(width / 2 + 0.5 - nearest, width));
            const int outline = coverageOf(outlineWidth / 2 + 0.5 - nearest);
            worst = std::max({worst, std::abs(drawn.stroke.at(x, y).r - stroke),
                              std::abs(drawn.outline.at(x, y).r - outline)});
        }
    return worst;
}

std::vector<std::uint32_t> everyPiece(std::size_t points) {
    std::vector<std::uint32_t> starts(points - 1);
    for (std::size_t i = 0; i < starts.size(); ++i)
        starts[i] = static_cast<std::uint32_t>(i);
    return starts;
}

// A curve of a great many points, each a small fraction of a pixel from the next, is drawn
// as straight pieces joined from them: every pixel within the tolerance (0.05 pixel, about
// 13 levels of 255) of what its nearest piece gives, across blocks and along the edges.
TEST_P(StrokeLayerTest, FineCurveIsDrawnWithinTheToleranceOfItsPoints) {
    const WidthCase c = GetParam();
    std::vector<Point> points;
    for (int i = 0; i <= 800; ++i) { // an arc of 60 pixels radius, a spiral in and a wave
        const double t = i / 800.0 * 5.5;
        const double r = 60 - 6 * t;
        points.push_back({100 + r * std::cos(t) + 2 * std::sin(9 * t), 75 + r * std::sin(t)});
    }
    const Coverage drawn = drawPieces(points, everyPiece(points.size()), c.width, c.outlineWidth);
    EXPECT_LE(furthestFromNearestPiece(points, drawn, c.width, c.outlineWidth), 14);
}

// Points that leave the straight way by more than the tolerance, however short the pieces
// between them, keep their corner: a spike of 3 pixels made of pieces of 0.1 pixel, and a
// single step aside of 0.2 pixel, are drawn as they stand.
TEST_P(StrokeLayerTest, PointsAsideOfTheWayKeepTheirCorner) {
    const WidthCase c = GetParam();
    std::vector<Point> spike;
    for (int i = 0; i <= 30; ++i)
        spike.push_back({40 + 0.1 * i, 70 - 0.1 * i * 1.0});
    for (int i = 1; i <= 30; ++i)
        spike.push_back({43 + 0.1 * i, 67 + 0.1 * i});
    spike.push_back({120, 70.2}); // then a long piece, one step aside, and back
    spike.push_back({121, 70});
    spike.push_back({180, 70});
    const Coverage drawn = drawPieces(spike, everyPiece(spike.size()), c.width, c.outlineWidth);
    EXPECT_LE(furthestFromNearestPiece(spike, drawn, c.width, c.outlineWidth), 1);
}

// Pieces that do not follow each other (a gap in the starts) are never joined: the piece
// left out stays out.
TEST_P(StrokeLayerTest, PiecesLeftOutAreNotJoinedOver) {
    const WidthCase c = GetParam();
    const std::vector<Point> points = {{20, 40}, {100, 40.01}, {180, 120}, {20, 40.02}};
    const Coverage drawn = drawPieces(points, {0, 2}, c.width, c.outlineWidth);
    EXPECT_EQ(drawn.outline.at(140, 80).r, 0); // the piece from 1 to 2 is not drawn
    EXPECT_EQ(drawn.stroke.at(60, 40).r, 255);
}

// Dots and lines on a picture whose every pixel is full change nothing, and on a picture
// full but for one pixel, still reach that pixel.
TEST(StrokeLayerFullTest, FullPictureTakesNoMoreAndTheLastOpenPixelStillDoes) {
    std::vector<Segment> rows;
    for (int y = -2; y < kHeight + 4; y += 4)
        rows.push_back({{-10, y + 0.5}, {kWidth + 10, y + 0.5}});
    StrokeLayer layer(kWidth, kHeight, 8.0, 11.6);
    drawSegments(layer, rows);
    layer.dot({100, 75});
    layer.line({0, 0}, {199, 149});
    Image image(kWidth, kHeight, {0, 0, 0, 255});
    layer.paintOnto(image, {255, 255, 255, 255}, {0, 0, 255, 255});
    EXPECT_EQ(image, Image(kWidth, kHeight, {255, 255, 255, 255}));
    // All full but a gap between two rows of lines 20 pixels apart: a dot in it shows.
    StrokeLayer gap(kWidth, kHeight, 2.0, 3.8);
    std::vector<Segment> dense;
    for (double y = -1; y < kHeight + 2; y += 0.5)
        if (y < 60 || y > 80)
            dense.push_back({{-10, y}, {kWidth + 10, y}});
    drawSegments(gap, dense);
    gap.dot({100.25, 70.25});
    gap.dot({40.25, 62.25}); // its square's top rows full, the rest open
    Image withDot(kWidth, kHeight, {0, 0, 0, 255});
    gap.paintOnto(withDot, {255, 255, 255, 255}, {0, 0, 255, 255});
    EXPECT_EQ(withDot.at(100, 70), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(withDot.at(100, 65), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(withDot.at(40, 62), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(withDot.at(40, 66), (Rgba{0, 0, 0, 255}));
}

// The racing line at one pixel a cell, and a wide line of a large picture.
INSTANTIATE_TEST_SUITE_P(Widths, StrokeLayerTest,
                         testing::Values(WidthCase{2.0, 3.8}, WidthCase{8.0, 11.6}));

} // namespace
} // namespace mc
