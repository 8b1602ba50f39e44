#include "picture/track_picture.h"

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "track/lmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace mc {

void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

namespace {

constexpr Rgba kGrass{92, 148, 64, 255};
constexpr Rgba kRacingLine{255, 168, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kLabelBox{24, 24, 28, 255};
constexpr Rgba kCarBody{232, 36, 36, 255};

using Cells = std::vector<std::uint8_t>; // stream order: cell (x, y) at 512 * y + x

Cells filled(std::uint8_t value) {
    return Cells(512 * 512, value);
}

TGRTrack trackOf(const Cells& cells) {
    TGRTrack t;
    t.Version = 0x105;
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    return t;
}

void setHeights(TGRTrack& t, std::vector<std::uint8_t> heights) {
    t.HMap = std::move(heights);
    t.HMapSize = static_cast<std::uint16_t>(t.HMap.size());
}

PictureOptions surfacesOnly(int size) {
    return {size, false, false};
}
PictureOptions withoutLegend(int size) {
    return {size, true, false};
}

struct SurfaceCase {
    std::uint8_t value;
    Rgba colour;
};

// The colours a user sees, one for each cell value.
constexpr SurfaceCase kSurfaces[] = {
    {0, {88, 89, 93, 255}},    {1, {116, 114, 110, 255}}, {2, {92, 148, 64, 255}},
    {3, {226, 128, 118, 255}}, {4, {116, 84, 52, 255}},   {5, {170, 160, 142, 255}},
    {6, {224, 202, 142, 255}}, {7, {236, 240, 246, 255}}, {8, {170, 212, 238, 255}},
    {9, {255, 255, 255, 255}}, {10, {242, 206, 36, 255}}, {11, {206, 38, 34, 255}},
    {12, {30, 28, 34, 255}},   {13, {230, 0, 210, 255}},  {14, {200, 0, 160, 255}},
    {15, {255, 80, 240, 255}},
};

// A 2 x 2 block of each value on grass, at cells (20 + 24 * value, 40).
TEST(TrackPictureTest, EachSurfaceHasItsColourWhereItsCellIs) {
    Cells cells = filled(2);
    for (const auto& s : kSurfaces)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                cells[static_cast<std::size_t>(512 * (40 + dy) + 20 + 24 * s.value + dx)] = s.value;
    const TGRTrack track = trackOf(cells);
    const Image full = renderTrack(track, surfacesOnly(512));
    const Image large = renderTrack(track, surfacesOnly(1024));
    const Image small = renderTrack(track, surfacesOnly(256));
    for (const auto& s : kSurfaces) {
        const int x = 20 + 24 * s.value;
        SCOPED_TRACE("value " + std::to_string(s.value));
        EXPECT_EQ(full.at(x, 40), s.colour);
        EXPECT_EQ(full.at(x + 1, 41), s.colour);
        EXPECT_EQ(full.at(x + 2, 40), kGrass); // the next cell is grass again
        EXPECT_EQ(large.at(2 * x, 80), s.colour);
        EXPECT_EQ(large.at(2 * x + 3, 83), s.colour);
        EXPECT_EQ(small.at(x / 2, 20), s.colour);
    }
}

TEST(TrackPictureTest, FlatOrMissingHeightMapLeavesColoursAsTheyAre) {
    for (const std::vector<std::uint8_t>& heights :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(9, 70),
          std::vector<std::uint8_t>{5, 9, 200}}) { // 3 bytes: side 1
        TGRTrack track = trackOf(filled(2));
        setHeights(track, heights);
        const Image image = renderTrack(track, surfacesOnly(512));
        EXPECT_EQ(image.at(0, 0), kGrass);
        EXPECT_EQ(image.at(256, 300), kGrass);
        EXPECT_EQ(image.at(511, 511), kGrass);
    }
}

// Light from the top: ground rising towards the bottom faces it, ground rising towards the
// top turns away; the shading stays gentle.
TEST(TrackPictureTest, HillsFacingTheTopAreLighter) {
    TGRTrack rising = trackOf(filled(2));
    setHeights(rising, {0, 0, 200, 200}); // 2 x 2, the lower row high
    TGRTrack falling = trackOf(filled(2));
    setHeights(falling, {200, 200, 0, 0});
    const Rgba lit = renderTrack(rising, surfacesOnly(512)).at(256, 256);
    const Rgba shaded = renderTrack(falling, surfacesOnly(512)).at(256, 256);
    EXPECT_GT(lit.g, kGrass.g);
    EXPECT_GT(lit.r, kGrass.r);
    EXPECT_LT(shaded.g, kGrass.g);
    EXPECT_LT(shaded.r, kGrass.r);
    EXPECT_LT(lit.g, kGrass.g * 1.3);
    EXPECT_GT(shaded.g, kGrass.g * 0.7);
}

Image flippedLeftRight(const Image& image) {
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.set(image.width - 1 - x, y, image.at(x, y));
    return out;
}

// A map and hills with no symmetry of their own.
TGRTrack lopsidedTrack() {
    Cells cells(512 * 512);
    for (std::size_t y = 0; y < 512; ++y)
        for (std::size_t x = 0; x < 512; ++x)
            cells[512 * y + x] =
                static_cast<std::uint8_t>((x / 3 * 5 + y / 7 * 3 + x * x / 97) % 16);
    TGRTrack t = trackOf(cells);
    std::vector<std::uint8_t> heights(7 * 7);
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = static_cast<std::uint8_t>((i * 31 + (i % 7) * (i / 7) * 17) % 256);
    setHeights(t, heights);
    return t;
}

TEST(TrackPictureTest, MirroredTrackGivesTheExactMirrorImage) {
    const TGRTrack source = lopsidedTrack();
    TGRTrack mirrored = source;
    MirrorTrack(mirrored);
    for (const int size : {512, 256, 300, 1024, 37}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Image before = renderTrack(source, surfacesOnly(size));
        const Image after = renderTrack(mirrored, surfacesOnly(size));
        ASSERT_NE(before, flippedLeftRight(before)); // else the check below proves nothing
        EXPECT_TRUE(after == flippedLeftRight(before));
    }
}

// For each column, how many pixels of the racing line's own colour it holds near row 256.
std::vector<int> racingLineHeights(const Image& image) {
    std::vector<int> heights(static_cast<std::size_t>(image.width));
    for (int x = 0; x < image.width; ++x)
        for (int y = 236; y < 276; ++y)
            heights[static_cast<std::size_t>(x)] += image.at(x, y) == kRacingLine;
    return heights;
}

// Arrow heads stand out of the 2-pixel line; each is wide at its back and narrow at its tip.
// Returns, for each arrow from left to right, whether it points to the right.
std::vector<bool> arrowsPointingRight(const Image& image) {
    const std::vector<int> h = racingLineHeights(image);
    std::vector<bool> out;
    for (std::size_t x = 0; x < h.size();) {
        if (h[x] < 4) {
            ++x;
            continue;
        }
        std::size_t end = x;
        while (end + 1 < h.size() && h[end + 1] >= 4)
            ++end;
        EXPECT_NE(h[x], h[end]) << "arrow at " << x << " has no direction";
        out.push_back(h[x] > h[end]);
        x = end + 1;
    }
    return out;
}

TEST(TrackPictureTest, RacingLineArrowsPointTheOtherWayAfterReversing) {
    TGRTrack track = trackOf(filled(0));
    track.PathA = {{200, 512}, {500, 512}, {824, 512}}; // left to right along row 256
    track.PathACount = 3;
    const std::vector<bool> before = arrowsPointingRight(renderTrack(track, withoutLegend(512)));
    ASSERT_GE(before.size(), 3u);
    EXPECT_EQ(std::count(before.begin(), before.end(), true), static_cast<long>(before.size()));

    ReverseTrack(track);
    const std::vector<bool> after = arrowsPointingRight(renderTrack(track, withoutLegend(512)));
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(std::count(after.begin(), after.end(), false), static_cast<long>(after.size()));
}

// The digits of the font, as a reader sees them.
const std::map<char, std::array<const char*, 7>> kDigits = {
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
};

struct Found {
    char digit;
    int x; // centre of the digit
    int y;
};

// Every white digit on a label box in the picture.
std::vector<Found> findDigits(const Image& image) {
    std::vector<Found> found;
    for (int y = 0; y + 7 <= image.height; ++y)
        for (int x = 0; x + 5 <= image.width; ++x)
            for (const auto& [digit, rows] : kDigits) {
                bool match = true;
                for (int r = 0; r < 7 && match; ++r)
                    for (int c = 0; c < 5 && match; ++c)
                        match = image.at(x + c, y + r) ==
                                (rows[static_cast<std::size_t>(r)][c] == '#' ? kWhite : kLabelBox);
                if (match)
                    found.push_back({digit, x + 2, y + 3});
            }
    return found;
}

// The digit drawn nearest to (x, y), within 20 pixels.
char digitNear(const std::vector<Found>& found, int x, int y) {
    char best = '?';
    int bestDistance = 20 * 20;
    for (const Found& f : found) {
        const int d = (f.x - x) * (f.x - x) + (f.y - y) * (f.y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = f.digit;
        }
    }
    return best;
}

TEST(TrackPictureTest, CheckpointNumbersFollowTheirOrder) {
    TGRTrack track = trackOf(filled(2));
    // Three upright checkpoints at columns 100, 200, 300, from row 200 down to row 300.
    track.Gates = {{200, 400, 200, 600}, {400, 400, 400, 600}, {600, 400, 600, 600}};
    track.GateCount = 3;
    const auto before = findDigits(renderTrack(track, withoutLegend(512)));
    EXPECT_EQ(before.size(), 3u);
    EXPECT_EQ(digitNear(before, 100, 190), '1');
    EXPECT_EQ(digitNear(before, 200, 190), '2');
    EXPECT_EQ(digitNear(before, 300, 190), '3');

    // Reversed, the first two swap and the start/finish line stays last.
    ReverseTrack(track);
    const auto after = findDigits(renderTrack(track, withoutLegend(512)));
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(digitNear(after, 100, 190), '2');
    EXPECT_EQ(digitNear(after, 200, 190), '1');
    EXPECT_EQ(digitNear(after, 300, 190), '3');
}

TEST(TrackPictureTest, GridNumbersFollowTheNewOrderAfterReversing) {
    TGRTrack track = trackOf(filled(2));
    // Six cars in a row at columns 60, 120, ... 360 on row 300, facing right (angle 0); the
    // numbers stand on their left, above them.
    for (std::uint16_t k = 0; k < 6; ++k)
        track.Placements.push_back({0, static_cast<std::uint16_t>(120 * (k + 1)), 600, 0});
    track.Placements.push_back({3, 900, 900, 0}); // an object, not numbered
    track.PlacementCount = 7;
    const auto before = findDigits(renderTrack(track, withoutLegend(512)));
    EXPECT_EQ(before.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(digitNear(before, 60 * (k + 1), 290), static_cast<char>('1' + k)) << k;

    ReverseTrack(track); // now facing left: the numbers stand below
    const auto after = findDigits(renderTrack(track, withoutLegend(512)));
    EXPECT_EQ(after.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(digitNear(after, 60 * (k + 1), 310), static_cast<char>('6' - k)) << k;
}

struct HeadingCase {
    std::uint16_t angle;
    int frontX, frontY; // a pixel of the white spot at the car's front
    int backX, backY;   // a pixel of the body behind the middle
};

// A car at the middle of the map: angle 0 points right, a quarter turn points down.
constexpr HeadingCase kHeadings[] = {
    {0, 258, 255, 252, 255},
    {15708, 255, 258, 255, 252},
    {31415, 253, 255, 259, 255},
    {47124, 255, 253, 255, 259},
};

TEST(TrackPictureTest, GridCarsPointAlongTheirAngle) {
    for (const auto& c : kHeadings) {
        TGRTrack track = trackOf(filled(2));
        track.Placements = {{0, 512, 512, c.angle}};
        track.PlacementCount = 1;
        const Image image = renderTrack(track, withoutLegend(512));
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        EXPECT_EQ(image.at(c.frontX, c.frontY), kWhite);
        EXPECT_EQ(image.at(c.backX, c.backY), kCarBody);
        EXPECT_EQ(image.at(511 - c.frontX, 511 - c.frontY), kCarBody); // no spot at the back
    }
}

// Coordinates from the far ends of the 16-bit range, and 1024 and beyond.
TEST(TrackPictureTest, CoordinatesOffTheMapAreClipped) {
    TGRTrack track = trackOf(filled(0));
    const std::uint16_t far[] = {0, 1, 1023, 1024, 1025, 32768, 65534, 65535};
    for (const auto a : far)
        for (const auto b : far) {
            track.PathA.push_back({a, b});
            track.PathB.push_back({b, a});
            track.Placements.push_back({0, a, b, static_cast<std::uint16_t>(a ^ b)});
            if (track.Markers.size() < 255)
                track.Markers.push_back({b, a, b});
            if (track.Gates.size() < 255)
                track.Gates.push_back({a, b, b, a});
        }
    track.PathACount = static_cast<std::uint16_t>(track.PathA.size());
    track.PathBCount = static_cast<std::uint16_t>(track.PathB.size());
    track.PlacementCount = static_cast<std::uint16_t>(track.Placements.size());
    track.MarkerCount = static_cast<std::uint8_t>(track.Markers.size());
    track.GateCount = static_cast<std::uint8_t>(track.Gates.size());
    for (const int size : {1, 2, 100, 512, 1024}) {
        const Image image = renderTrack(track, size);
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(size * size * 4));
    }
}

TEST(TrackPictureTest, SizeOutsideTheRangeIsRefused) {
    const TGRTrack track = trackOf(filled(2));
    for (const int size : {0, -1, 8193})
        EXPECT_THROW(renderTrack(track, size), std::invalid_argument) << size;
}

// The legend strip for a window: the width asked for, a few rows high, light text on dark.
TEST(TrackPictureTest, LegendStripHasTheWidthAskedForAndGrowsWithTheLabelScale) {
    for (const int width : {200, 512, 1100}) {
        const Image strip = renderLegend(width, 1.0);
        EXPECT_EQ(strip.width, width);
        EXPECT_GT(strip.height, 8);
        EXPECT_LE(strip.height, 120) << width;
        const Image large = renderLegend(width, 2.0);
        EXPECT_GT(large.height, strip.height) << width;
        int light = 0;
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x)
                light += strip.at(x, y) == kWhite;
        EXPECT_GT(light, 100) << width;
    }
    EXPECT_THROW(renderLegend(0, 1.0), std::invalid_argument);
}

} // namespace
} // namespace mc
