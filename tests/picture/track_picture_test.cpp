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
#include <thread>
#include <vector>

namespace mc {

void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

namespace {

constexpr Rgba kGrass{92, 148, 64, 255};
constexpr Rgba kRacingLine{255, 168, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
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

// A picture smaller than the map is shaded at its own pixels; it stays what the map at one
// pixel a cell looks like scaled down: each pixel within a few levels of the mean of the
// cells' pixels it covers, hills and all.
TEST(TrackPictureTest, SmallPicturesLookLikeTheMapScaledDown) {
    Cells cells(512 * 512);
    for (std::size_t y = 0; y < 512; ++y)
        for (std::size_t x = 0; x < 512; ++x)
            cells[512 * y + x] = static_cast<std::uint8_t>((x / 37 + y / 53) % 3 == 0   ? 0
                                                           : (x / 37 + y / 53) % 3 == 1 ? 2
                                                                                        : 6);
    TGRTrack track = trackOf(cells);
    std::vector<std::uint8_t> heights(16 * 16);
    for (std::size_t i = 0; i < heights.size(); ++i) // a ridge along x, a slope along y
        heights[i] = static_cast<std::uint8_t>(8 * (i / 16) + (i % 16 < 8 ? 12 * (i % 16) : 0));
    setHeights(track, heights);
    const Image full = renderTrack(track, surfacesOnly(512));
    for (const int factor : {2, 4, 8}) {
        const int size = 512 / factor;
        SCOPED_TRACE("size " + std::to_string(size));
        const Image small = renderTrack(track, surfacesOnly(size));
        ASSERT_EQ(small.width, size);
        int worst = 0;
        for (int py = 1; py < size - 1; ++py)
            for (int px = 1; px < size - 1; ++px) {
                int sum[3] = {0, 0, 0};
                for (int y = py * factor; y < (py + 1) * factor; ++y)
                    for (int x = px * factor; x < (px + 1) * factor; ++x) {
                        const Rgba c = full.at(x, y);
                        sum[0] += c.r;
                        sum[1] += c.g;
                        sum[2] += c.b;
                    }
                const Rgba got = small.at(px, py);
                const int n = factor * factor;
                worst = std::max({worst, std::abs(got.r - sum[0] / n), std::abs(got.g - sum[1] / n),
                                  std::abs(got.b - sum[2] / n)});
                ASSERT_EQ(got.a, 255);
            }
        // Where a pixel covers two surfaces on a slope, its mean colour is lit as one.
        EXPECT_LE(worst, 12);
    }
    // The hills show: lighter and darker pixels than flat ground on the same surface.
    const Image thumb = renderTrack(track, surfacesOnly(128));
    TGRTrack flat = track;
    setHeights(flat, {});
    EXPECT_NE(thumb, renderTrack(flat, surfacesOnly(128)));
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

// Reading numbers back from a picture, as a reader would: the light, grey-to-white pixels
// of a label (its letters; the outline around them is dark) within a window where the label
// should be, their box, and the box seen as a grid of 5 x 7 cells.
struct Window {
    int x0, y0, x1, y1; // pixels x0..x1-1, y0..y1-1
};

// How much of a pixel is label letter: 1 for white, 0 for anything dark or coloured.
double letterInk(Rgba c) {
    const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
    if (hi - lo > 24)
        return 0;
    return std::clamp((lo - 60) / 195.0, 0.0, 1.0);
}

struct Reading {
    Window ink{0, 0, 0, 0};           // the box of the letters' pixels
    std::array<std::string, 7> cells; // '#' where a cell is mostly letter
};

// The letters are the light pixels that no path of light pixels joins to the window's edge:
// on a light surface, the dark outline parts them from it.
Reading readLabel(const Image& image, Window w) {
    const int width = w.x1 - w.x0, height = w.y1 - w.y0;
    std::vector<double> ink(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[static_cast<std::size_t>(y * width + x)] =
                image.contains(w.x0 + x, w.y0 + y) ? letterInk(image.at(w.x0 + x, w.y0 + y)) : 0;
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                todo.emplace_back(x, y);
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        double& v = ink[static_cast<std::size_t>(y * width + x)];
        if (v < 0.25)
            continue;
        v = 0;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            todo.emplace_back(x + dx, y + dy);
    }
    const auto at = [&](int x, int y) {
        return ink[static_cast<std::size_t>((y - w.y0) * width + (x - w.x0))];
    };
    Reading r;
    bool any = false;
    for (int y = w.y0; y < w.y1; ++y)
        for (int x = w.x0; x < w.x1; ++x)
            if (at(x, y) >= 0.5) {
                r.ink = any ? Window{std::min(r.ink.x0, x), std::min(r.ink.y0, y),
                                     std::max(r.ink.x1, x + 1), std::max(r.ink.y1, y + 1)}
                            : Window{x, y, x + 1, y + 1};
                any = true;
            }
    if (!any)
        return r;
    const double cw = (r.ink.x1 - r.ink.x0) / 5.0, ch = (r.ink.y1 - r.ink.y0) / 7.0;
    for (int row = 0; row < 7; ++row) {
        std::string& line = r.cells[static_cast<std::size_t>(row)];
        for (int col = 0; col < 5; ++col) {
            // Area-weighted average over the cell.
            const double x0 = r.ink.x0 + col * cw, x1 = x0 + cw, y0 = r.ink.y0 + row * ch,
                         y1 = y0 + ch;
            double sum = 0;
            for (int y = static_cast<int>(y0); y < y1; ++y)
                for (int x = static_cast<int>(x0); x < x1; ++x) {
                    const double area = (std::min(x1, x + 1.0) - std::max(x0, 1.0 * x)) *
                                        (std::min(y1, y + 1.0) - std::max(y0, 1.0 * y));
                    sum += area * at(x, y);
                }
            line += sum / (cw * ch) >= 0.5 ? '#' : '.';
        }
    }
    return r;
}

void PrintTo(const Reading& r, std::ostream* os) {
    *os << "ink " << r.ink.x1 - r.ink.x0 << " x " << r.ink.y1 - r.ink.y0 << " at (" << r.ink.x0
        << ", " << r.ink.y0 << ")";
    for (const auto& line : r.cells)
        *os << "\n  " << line;
}

// Nine upright checkpoints on grass, 26 pixels apart in a 256-pixel picture, from row 100
// down to row 150; each number stands above its checkpoint.
TGRTrack nineCheckpoints() {
    TGRTrack track = trackOf(filled(2));
    for (std::uint16_t k = 0; k < 9; ++k) {
        const auto x = static_cast<std::uint16_t>(4 * (20 + 26 * k));
        track.Gates.push_back({x, 400, x, 600});
    }
    track.GateCount = 9;
    return track;
}

// Digits as a reader sketches bold sans-serif ones on a 5 x 7 grid.
const std::map<char, std::array<const char*, 7>> kDigitSketches = {
    {'0', {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."}},
    {'1', {".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'2', {".###.", "#..##", "...##", "..##.", ".##..", "##...", "#####"}},
    {'3', {"####.", "...##", "...##", ".###.", "...##", "...##", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"####.", "#....", "####.", "...##", "...##", "...##", "####."}},
    {'6', {".###.", "##...", "#....", "####.", "##.##", "##.##", ".###."}},
    {'7', {"#####", "...##", "...#.", "..##.", "..#..", ".##..", ".#..."}},
    {'8', {".###.", "##.##", "##.##", ".###.", "##.##", "##.##", ".###."}},
    {'9', {".###.", "##.##", "##.##", ".####", "...##", "...#.", "###.."}},
};

// The digit whose sketch the reading is nearest to (cells that differ), if it is nearer than
// any other and differs in at most 8 of the 35 cells; '?' if not.
char recognise(const Reading& r) {
    std::vector<std::pair<int, char>> distances;
    for (const auto& [digit, rows] : kDigitSketches) {
        int d = 0;
        for (std::size_t row = 0; row < 7; ++row)
            for (std::size_t col = 0; col < 5; ++col)
                d += r.cells[row].size() == 5 && r.cells[row][col] != rows[row][col];
        distances.emplace_back(d, digit);
    }
    std::sort(distances.begin(), distances.end());
    const bool clear = distances[0].first <= 8 && distances[1].first > distances[0].first;
    return clear ? distances[0].second : '?';
}

struct LabelSizeCase {
    int size;
    double labelScale;
    double leastDigit, mostDigit; // how high the digits are, in 96-dpi pixels
    bool read;                    // read back; at 7 pixels a 5 x 7 sketch cannot part 6 from 8
};

// The smallest preview (256 pixels at 96 dpi), the same on screens of 1.5 and twice the
// density, and the picture circuiteer writes: digits about 10 to 12 pixels high at 96 dpi.
// The preview shrunk to 128 pixels, at 96 dpi and at twice the density, and the least
// thumbnail with numbers: small ones, about 7 pixels high.
constexpr LabelSizeCase kLabelSizes[] = {{256, 1.0, 9, 13, true}, {512, 2.0, 9, 13, true},
                                         {384, 1.5, 9, 13, true}, {512, 1.0, 11, 13, true},
                                         {128, 1.0, 6, 8, false}, {256, 2.0, 6, 8, true}};

TEST(TrackPictureTest, CheckpointNumbersReadBackAtEverySize) {
    for (const auto& c : kLabelSizes) {
        const Image image =
            renderTrack(nineCheckpoints(), PictureOptions{c.size, true, false, c.labelScale});
        const double unit = c.size / 256.0; // picture pixels a pixel of the 256 layout
        for (int k = 0; k < 9; ++k) {
            const double x = (20 + 26 * k) * unit, top = 100 * unit;
            // Above the checkpoint's upper end, clear of it.
            const Reading r =
                readLabel(image, {static_cast<int>(x - 13 * unit), 0,
                                  static_cast<int>(x + 13 * unit), static_cast<int>(top - 1)});
            SCOPED_TRACE(::testing::PrintToString(c.size) + " pixels, label scale " +
                         ::testing::PrintToString(c.labelScale) + ", number " +
                         std::to_string(k + 1) + ": " + ::testing::PrintToString(r));
            if (c.read) {
                EXPECT_EQ(recognise(r), static_cast<char>('1' + k));
            }
            EXPECT_GE(r.ink.y1 - r.ink.y0, c.leastDigit * c.labelScale);
            EXPECT_LE(r.ink.y1 - r.ink.y0, c.mostDigit * c.labelScale);
            EXPECT_LE(r.ink.y1, top - 2); // beside the checkpoint's end, not on it
        }
    }
}

// The numbers grow with the picture, in 96-dpi pixels: none below 128, small at 128, larger
// at 256 and larger again at 512; a denser screen draws the same in more pixels.
TEST(TrackPictureTest, NumbersGrowWithThePicture) {
    const auto digitHeight = [](int size, double labelScale) {
        const Image image =
            renderTrack(nineCheckpoints(), PictureOptions{size, true, false, labelScale});
        const double unit = size / 256.0;
        const Reading r =
            readLabel(image, {static_cast<int>(7 * unit), 0, static_cast<int>(33 * unit),
                              static_cast<int>(100 * unit - 1)});
        return r.ink.y1 - r.ink.y0;
    };
    EXPECT_EQ(digitHeight(127, 1.0), 0);
    EXPECT_EQ(digitHeight(254, 2.0), 0);
    const int small = digitHeight(128, 1.0), middle = digitHeight(192, 1.0),
              full = digitHeight(256, 1.0), large = digitHeight(512, 1.0);
    EXPECT_GE(small, 6);
    EXPECT_LE(small, 8);
    EXPECT_GT(middle, small);
    EXPECT_GT(full, middle);
    EXPECT_GT(large, full);
    EXPECT_NEAR(digitHeight(256, 2.0), 2 * small, 1);
    EXPECT_NEAR(digitHeight(512, 2.0), 2 * full, 1);
}

TEST(TrackPictureTest, CheckpointNumbersFollowTheirOrderAfterReversing) {
    TGRTrack track = nineCheckpoints();
    ReverseTrack(track); // the first eight run the other way; the start/finish line stays last
    const Image image = renderTrack(track, PictureOptions{256, true, false, 1.0});
    const char expected[] = "876543219";
    for (int k = 0; k < 9; ++k) {
        const int x = 20 + 26 * k;
        const Reading r = readLabel(image, {x - 13, 0, x + 13, 99});
        EXPECT_EQ(recognise(r), expected[k]) << k << ": " << ::testing::PrintToString(r);
    }
}

// Numbers read on surfaces dark and light: the outline parts them from white ground.
TEST(TrackPictureTest, NumbersReadOnAnySurface) {
    for (const int surface : {0, 2, 7, 9, 10, 12}) {
        TGRTrack track = nineCheckpoints();
        const Cells cells = filled(static_cast<std::uint8_t>(surface));
        track.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
        track.LMapCount = static_cast<std::int32_t>(track.LMap.size());
        const Image image = renderTrack(track, PictureOptions{256, true, false, 1.0});
        for (int k = 0; k < 9; ++k) {
            const int x = 20 + 26 * k;
            const Reading r = readLabel(image, {x - 13, 0, x + 13, 99});
            EXPECT_EQ(recognise(r), static_cast<char>('1' + k))
                << "surface " << surface << ": " << ::testing::PrintToString(r);
        }
    }
}

// Six cars in a row facing right at row 200 of a 256-pixel picture, 36 pixels apart; the
// numbers stand on their left, above them, clear of the cars.
TEST(TrackPictureTest, GridNumbersStandBesideTheCarsAndFollowTheNewOrderAfterReversing) {
    TGRTrack track = trackOf(filled(2));
    for (std::uint16_t k = 0; k < 6; ++k)
        track.Placements.push_back({0, static_cast<std::uint16_t>(4 * (30 + 36 * k)), 800, 0});
    track.Placements.push_back({3, 900, 900, 0}); // an object, not numbered
    track.PlacementCount = 7;
    const Image before = renderTrack(track, PictureOptions{256, true, false, 1.0});
    for (int k = 0; k < 6; ++k) {
        const int x = 30 + 36 * k;
        const Reading r = readLabel(before, {x - 13, 170, x + 13, 198}); // the car is 200 +- 2
        EXPECT_EQ(recognise(r), static_cast<char>('1' + k))
            << k << ": " << ::testing::PrintToString(r);
        EXPECT_GE(r.ink.y1 - r.ink.y0, 9);
    }

    ReverseTrack(track); // now facing left: the numbers stand below
    const Image after = renderTrack(track, PictureOptions{256, true, false, 1.0});
    for (int k = 0; k < 6; ++k) {
        const int x = 30 + 36 * k;
        const Reading r = readLabel(after, {x - 13, 203, x + 13, 230});
        EXPECT_EQ(recognise(r), static_cast<char>('6' - k))
            << k << ": " << ::testing::PrintToString(r);
    }
}

// A dense pit lane, 3000 long lines across each other: the same picture whichever way the
// points run, and a line that runs back and forth along one piece looks as drawn once.
TEST(TrackPictureTest, DenseLinesDoNotDependOnTheirOrderOrRepetition) {
    TGRTrack track = trackOf(filled(2));
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint16_t>((seed >> 8) % 1024);
    };
    for (int k = 0; k < 3000; ++k)
        track.PathB.push_back({next(), next()});
    track.PathBCount = 3000;
    TGRTrack backwards = track;
    std::reverse(backwards.PathB.begin(), backwards.PathB.end());
    for (const int size : {256, 512})
        EXPECT_EQ(renderTrack(track, withoutLegend(size)),
                  renderTrack(backwards, withoutLegend(size)))
            << size;

    TGRTrack once = trackOf(filled(2));
    once.PathB = {{100, 100}, {900, 700}};
    once.PathBCount = 2;
    TGRTrack often = once;
    for (int k = 0; k < 500; ++k)
        often.PathB.push_back(often.PathB[often.PathB.size() - 2]);
    often.PathBCount = static_cast<std::uint16_t>(often.PathB.size());
    const Image picture = renderTrack(once, withoutLegend(512));
    EXPECT_EQ(renderTrack(often, withoutLegend(512)), picture);
    // The line is there: pit lane blue in its middle, at cell (250, 200).
    EXPECT_EQ(picture.at(250, 200), (Rgba{64, 168, 255, 255}));
}

// Several threads drawing at once draw what one thread draws.
TEST(TrackPictureTest, PicturesDrawnOnSeveralThreadsAtOnceAreTheSame) {
    TGRTrack track = nineCheckpoints();
    track.Placements.push_back({0, 500, 800, 0});
    track.PlacementCount = 1;
    const PictureOptions options{256, true, false, 1.5};
    const Image expected = renderTrack(track, options);
    std::vector<Image> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] { result = renderTrack(track, options); });
    for (auto& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
    EXPECT_EQ(renderLegend(300, 1.5), renderLegend(300, 1.5));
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

// Light letter pixels within rows y0..y1-1, the whole width.
int lightPixels(const Image& image, int y0, int y1) {
    int light = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width; ++x)
            light += letterInk(image.at(x, y)) >= 0.5;
    return light;
}

// A thumbnail shows the checkpoints' numbers from 128 pixels up and none below; it never
// shows the legend, which the 512-pixel picture puts in a corner below the checkpoints.
TEST(TrackPictureTest, ThumbnailsNumberFrom128PixelsUpAndNeverShowTheLegend) {
    const TGRTrack track = nineCheckpoints();
    for (const int size : {127, 128, 256}) {
        const Image thumbnail = renderThumbnail(track, size);
        ASSERT_EQ(thumbnail.width, size);
        ASSERT_EQ(thumbnail.height, size);
        const double unit = size / 256.0;
        int numbered = 0;
        for (int k = 0; k < 9; ++k) {
            const int x = static_cast<int>((20 + 26 * k) * unit);
            const Reading r =
                readLabel(thumbnail, {x - 13, 0, x + 13, static_cast<int>(100 * unit) - 1});
            numbered += r.ink.x1 > r.ink.x0;
        }
        if (size < 128)
            EXPECT_EQ(numbered, 0) << size;
        else
            EXPECT_EQ(numbered, 9) << size;
    }
    const Image picture = renderTrack(track, 512);
    ASSERT_GT(lightPixels(picture, 320, 512), 100); // the picture's legend lies down there
    EXPECT_EQ(lightPixels(renderThumbnail(track, 512), 320, 512), 0);
    EXPECT_THROW(renderThumbnail(track, 0), std::invalid_argument);
    EXPECT_THROW(renderThumbnail(track, kMaxPictureSize + 1), std::invalid_argument);
}

TEST(TrackPictureTest, SizeOutsideTheRangeIsRefused) {
    const TGRTrack track = trackOf(filled(2));
    for (const int size : {0, -1, 8193})
        EXPECT_THROW(renderTrack(track, size), std::invalid_argument) << size;
}

// The legend strip for a window: the width asked for, no higher than its rows need (one row
// when the strip is wide, seven when it is narrow), light text on dark.
TEST(TrackPictureTest, LegendStripHasTheWidthAskedForAndGrowsWithTheLabelScale) {
    const std::pair<int, int> widthAndMostHeight[] = {
        {200, 7 * 20}, {512, 2 * 20 + 12}, {1100, 20 + 12}};
    for (const auto& [width, mostHeight] : widthAndMostHeight) {
        const Image strip = renderLegend(width, 1.0);
        EXPECT_EQ(strip.width, width);
        EXPECT_GT(strip.height, 12);
        EXPECT_LE(strip.height, mostHeight) << width;
        const Image large = renderLegend(width, 2.0);
        EXPECT_GT(large.height, strip.height) << width;
        int light = 0;
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x)
                light += letterInk(strip.at(x, y)) >= 0.5;
        EXPECT_GT(light, 100) << width;
    }
    EXPECT_THROW(renderLegend(0, 1.0), std::invalid_argument);
    EXPECT_THROW(renderLegend(100, 0.0), std::invalid_argument);
}

// The legend's text is 9 points (12 pixels a letter's em at 96 dpi, times the label scale):
// its capitals, the rows where the seven entries' letters stand side by side (at least 16
// light pixels a row at 96 dpi, where only "g" and "p" reach below), are 8.75 pixels high;
// at 8 points they would be 7.8.
TEST(TrackPictureTest, LegendTextIsNinePoints) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        const Image strip = renderLegend(static_cast<int>(1100 * scale), scale);
        int run = 0, longest = 0;
        for (int y = 0; y < strip.height; ++y) {
            run = lightPixels(strip, y, y + 1) >= 16 * scale ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GE(longest, 8.2 * scale) << scale;
        EXPECT_LE(longest, 10 * scale) << scale;
    }
}

TEST(TrackPictureTest, LegendStripLaysItsEntriesInRowsThatFit) {
    // Wide enough for all seven in a row; for six; and the narrowest preview's strip, three
    // rows. 16 pixels a row and 5 above and below.
    EXPECT_EQ(renderLegend(1100, 1.0).height, 26);
    EXPECT_EQ(renderLegend(512, 1.0).height, 42);
    EXPECT_EQ(renderLegend(261, 1.0).height, 58);
    EXPECT_EQ(renderLegend(522, 2.0).height, 116);
    // No entry runs past the strip's right edge: its text ends a pad (5 pixels) before it.
    for (int width = 150; width <= 1100; width += 7) {
        const Image strip = renderLegend(width, 1.0);
        int light = 0;
        for (int y = 0; y < strip.height; ++y)
            for (int x = width - 4; x < width; ++x)
                light += letterInk(strip.at(x, y)) >= 0.5;
        EXPECT_EQ(light, 0) << width;
    }
}

} // namespace
} // namespace mc
