// Where the numbers of a picture go: never over a car, another number or the racing line,
// further out where a tight grid leaves no room beside the cars, never past the picture's
// edges, left out where no place is clear; and the legend in the corner with the fewest marks. The
// cars and corners are placed by hand on a 512-pixel picture, where map coordinates are twice the
// pixels.

#include "picture/track_picture.h"

#include "track/lmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mc {
namespace {

TGRTrack grass() {
    TGRTrack t;
    t.Version = 0x105;
    const std::vector<std::uint8_t> cells(512 * 512, 2);
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    return t;
}

// A car at pixel (x, y), pointing along `angle` (ten-thousandths of a radian).
void addCar(TGRTrack& t, double x, double y, std::uint16_t angle = 0) {
    t.Placements.push_back(
        {0, static_cast<std::uint16_t>(2 * x), static_cast<std::uint16_t>(2 * y), angle});
    t.PlacementCount = static_cast<std::uint16_t>(t.Placements.size());
}

void addGate(TGRTrack& t, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
    t.Gates.push_back({x1, y1, x2, y2});
    t.GateCount = static_cast<std::uint8_t>(t.Gates.size());
}

struct Square {
    double x0, y0, x1, y1;
};

// A car is 11 pixels long and 6 wide about its centre: whatever its angle, it lies within
// 6.3 pixels of it (the corners are sqrt(5.5^2 + 3^2) = 6.26 away).
Square carSquare(double x, double y) {
    return {x - 6.3, y - 6.3, x + 6.3, y + 6.3};
}

bool overlap(const LabelBox& a, const Square& b) {
    return a.left < b.x1 && b.x0 < a.right && a.top < b.y1 && b.y0 < a.bottom;
}

bool overlap(const LabelBox& a, const LabelBox& b) {
    return overlap(a, Square{b.left, b.top, b.right, b.bottom});
}

// Checks every number against every car of `cars` (pixel centres), every other number and
// the picture's edges.
void expectClear(const PictureLabels& placed, const std::vector<std::pair<double, double>>& cars,
                 int size, const std::string& what) {
    for (std::size_t i = 0; i < placed.labels.size(); ++i) {
        const LabelBox& a = placed.labels[i];
        EXPECT_GE(a.left, 0) << what << ": number " << a.text;
        EXPECT_GE(a.top, 0) << what << ": number " << a.text;
        EXPECT_LE(a.right, size) << what << ": number " << a.text;
        EXPECT_LE(a.bottom, size) << what << ": number " << a.text;
        EXPECT_GT(a.right - a.left, 3) << what << ": number " << a.text;
        for (const auto& [x, y] : cars)
            EXPECT_FALSE(overlap(a, carSquare(x, y)))
                << what << ": number " << a.text << " over the car at " << x << ", " << y;
        for (std::size_t j = i + 1; j < placed.labels.size(); ++j)
            EXPECT_FALSE(overlap(a, placed.labels[j]))
                << what << ": numbers " << a.text << " and " << placed.labels[j].text;
    }
}

TEST(LabelPlaceTest, NumbersStandBesideTheirCarsClearOfEachOther) {
    // Two rows of three cars, 40 pixels apart: room enough beside each.
    TGRTrack t = grass();
    std::vector<std::pair<double, double>> cars;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            cars.push_back({200.0 + 40 * column, 200.0 + 40 * row});
            addCar(t, cars.back().first, cars.back().second);
        }
    const PictureLabels placed = pictureLabels(t, {512, true, false, 1.0});
    ASSERT_EQ(placed.labels.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(placed.labels[k].text, std::to_string(k + 1));
        // Pointing right, a car's left is up: its number stands above it, centred on it.
        const double middle = (placed.labels[k].left + placed.labels[k].right) / 2;
        EXPECT_NEAR(middle, cars[k].first, 1.0) << k;
        EXPECT_LE(placed.labels[k].bottom, cars[k].second - 6.3) << k;
        EXPECT_GT(placed.labels[k].bottom, cars[k].second - 30) << k; // nearer its own car
    }
    expectClear(placed, cars, 512, "two rows");
    EXPECT_EQ(placed.legendCorner, -1);
}

// The six cars of the grid 14 pixels apart across and 9 along: above, below, behind and ahead
// of each car another car or number stands; the numbers move further out and still hide no car
// and no number.
TEST(LabelPlaceTest, ATightGridPushesNumbersFurtherOutNotOntoEachOther) {
    for (const std::uint16_t angle :
         {std::uint16_t{0}, std::uint16_t{15708}, std::uint16_t{7854}}) {
        TGRTrack t = grass();
        std::vector<std::pair<double, double>> cars;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column) {
                cars.push_back({240.0 + 14 * column, 240.0 + 9 * row});
                addCar(t, cars.back().first, cars.back().second, angle);
            }
        const PictureLabels placed = pictureLabels(t, {512, true, false, 1.0});
        ASSERT_EQ(placed.labels.size(), cars.size());
        expectClear(placed, cars, 512, "angle " + std::to_string(angle));
    }
}

TEST(LabelPlaceTest, NumbersStayInsideThePicture) {
    TGRTrack t = grass();
    // Cars in the four corners, pointing out of the picture; a checkpoint along the top edge
    // and one wholly off the map, beyond its right edge.
    const std::vector<std::pair<double, double>> cars = {{7, 7}, {505, 7}, {7, 505}, {505, 505}};
    addCar(t, 7, 7, 47124);     // up (three quarters of a turn)
    addCar(t, 505, 7, 0);       // right
    addCar(t, 7, 505, 31416);   // left
    addCar(t, 505, 505, 15708); // down
    addGate(t, 100, 0, 300, 0);
    addGate(t, 1500, 500, 1600, 520);
    for (const int size : {512, 200}) {
        // The checkpoint off the map has no place beside it inside the picture: its number
        // is left out rather than put at the edge, away from what it names.
        const PictureLabels placed = pictureLabels(t, {size, true, false, 1.0});
        ASSERT_EQ(placed.labels.size(), 5u) << size;
        EXPECT_EQ(placed.labels.back().text, "1") << size; // the first checkpoint's
        if (size == 512)
            expectClear(placed, cars, size, "corners");
        for (const LabelBox& box : placed.labels) {
            EXPECT_GE(box.left, 0) << size << ": " << box.text;
            EXPECT_GE(box.top, 0) << size << ": " << box.text;
            EXPECT_LE(box.right, size) << size << ": " << box.text;
            EXPECT_LE(box.bottom, size) << size << ": " << box.text;
        }
    }
}

// The legend goes to the corner with the fewest marks; among equals bottom left, then bottom
// right, top left, top right.
TEST(LabelPlaceTest, LegendTakesTheCornerWithTheFewestMarks) {
    // A racing line point in a corner, in map coordinates 12 from its edges.
    const std::uint16_t near = 12, far = 1012;
    const struct {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> points;
        int corner;
    } cases[] = {
        {"no marks", {}, 2},
        {"one in the middle", {{512, 512}}, 2},
        {"bottom left taken", {{near, far}}, 3},
        {"bottom taken", {{near, far}, {far, far}}, 0},
        {"all but top right", {{near, far}, {far, far}, {near, near}}, 1},
        {"one in each", {{near, far}, {far, far}, {near, near}, {far, near}}, 2},
        {"two bottom left and two top right",
         {{near, far}, {far, far}, {near, near}, {far, near}, {far - 10, near}, {near, far - 10}},
         3},
    };
    for (const auto& c : cases) {
        TGRTrack t = grass();
        for (const auto& [x, y] : c.points)
            t.PathA.push_back({x, y});
        t.PathACount = static_cast<std::uint16_t>(t.PathA.size());
        EXPECT_EQ(pictureLabels(t, {512, true, true, 1.0}).legendCorner, c.corner) << c.what;
    }
}

// The gate from (200, 200) to (300, 200) has its number left of its first end; a racing line
// along row 200 through that place moves it: it
// number keeps off it, above or below the line; where lines hatch the whole map, it is left
// out.
TEST(LabelPlaceTest, NumbersKeepOffTheRacingLineOrAreLeftOut) {
    const auto withLines = [](std::vector<std::vector<TPathPoint>> lines) {
        TGRTrack t = grass();
        addGate(t, 400, 400, 600, 400);
        for (const auto& line : lines) {
            // One line through all: each piece drawn, joined by pieces off the map's edge.
            for (const auto& p : line)
                t.PathA.push_back(p);
        }
        t.PathACount = static_cast<std::uint16_t>(t.PathA.size());
        return t;
    };
    // No line: beyond the first end, left of it.
    const PictureLabels free = pictureLabels(withLines({}), {512, true, false, 1.0});
    ASSERT_EQ(free.labels.size(), 1u);
    EXPECT_LT(free.labels[0].right, 200);
    // A line across the map through the place left of the first end (row 200 +- 8).
    const PictureLabels across =
        pictureLabels(withLines({{{0, 400}, {1023, 400}}}), {512, true, false, 1.0});
    ASSERT_EQ(across.labels.size(), 1u);
    const LabelBox& moved = across.labels[0];
    EXPECT_TRUE(moved.bottom < 200 - 3 || moved.top > 200 + 3)
        << moved.left << ", " << moved.top << " .. " << moved.right << ", " << moved.bottom;
    // Hatched: lines along every tenth row, from row 5 down, leave no gap a number fits in.
    std::vector<TPathPoint> hatch;
    for (std::uint16_t row = 10; row < 1024; row += 20) {
        hatch.push_back({0, row});
        hatch.push_back({1023, row});
        hatch.push_back({1023, static_cast<std::uint16_t>(row + 20)});
    }
    const PictureLabels boxed = pictureLabels(withLines({hatch}), {512, true, false, 1.0});
    EXPECT_EQ(boxed.labels.size(), 0u);
}

// Below the full label size (a 200-pixel picture) a crowded number is not moved further out,
// where it would stand among other things: the tight grid's numbers (cars 7 pixels apart across, 6
// along) each touch the square kept round their own car (its half side 4.3 pixels on a picture this
// small) or are left out.
TEST(LabelPlaceTest, OnSmallPicturesCrowdedNumbersGiveWayRatherThanMoveOut) {
    TGRTrack t = grass();
    std::vector<std::pair<double, double>> cars; // in pixels of the 200-pixel picture
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            cars.push_back({90.0 + 7 * column, 90.0 + 6 * row});
            addCar(t, cars.back().first * 512 / 200, cars.back().second * 512 / 200);
        }
    const PictureLabels placed = pictureLabels(t, {200, true, false, 1.0});
    EXPECT_LT(placed.labels.size(), cars.size());
    for (const LabelBox& box : placed.labels) {
        const auto& [x, y] = cars[static_cast<std::size_t>(std::stoi(box.text) - 1)];
        const double dx = std::max({box.left - x, x - box.right, 0.0});
        const double dy = std::max({box.top - y, y - box.bottom, 0.0});
        EXPECT_LE(std::max(dx, dy), 4.3 + 3) << "number " << box.text;
    }
}

// Forty checkpoints on one spot: the first number stands beside them, the others find no
// clear place and give way; none lies on another.
TEST(LabelPlaceTest, CrowdedNumbersGiveWay) {
    TGRTrack t = grass();
    for (int k = 0; k < 40; ++k)
        addGate(t, 500, 500, 520, 500);
    const PictureLabels placed = pictureLabels(t, {512, true, false, 1.0});
    EXPECT_GE(placed.labels.size(), 1u);
    EXPECT_LT(placed.labels.size(), 20u);
    EXPECT_EQ(placed.labels.front().text, "1");
    expectClear(placed, {}, 512, "one spot");
}

TEST(LabelPlaceTest, TheRecordIsOfThePictureAsDrawn) {
    TGRTrack t = grass();
    addCar(t, 100, 100);
    addGate(t, 400, 400, 500, 400);
    // Asking where the numbers went changes nothing in the picture.
    const PictureOptions options{512, true, true, 1.0};
    const Image before = renderTrack(t, options);
    const PictureLabels placed = pictureLabels(t, options);
    EXPECT_EQ(renderTrack(t, options), before);
    ASSERT_EQ(placed.labels.size(), 2u);
    EXPECT_EQ(placed.labels[0].text, "1"); // the car's, drawn first
    EXPECT_EQ(placed.labels[1].text, "1"); // the checkpoint's
    // The checkpoint's number beyond its first end (200, 200 in pixels), away from the other.
    EXPECT_LT(placed.labels[1].right, 200);
}

} // namespace
} // namespace mc
