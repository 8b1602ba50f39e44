/*
 * Checks that mirroring exchanges the left and right of a track in place: x coordinates, angles,
 * the cell map, the height map and Attr4 all change, while fields such as the comment stay. The
 * tests build a track by hand or from the sample, call MirrorTrack and compare the fields. The
 * cell map is also compared with a second route through an unpacked grid, so both must agree on
 * the encoded items and not just on the cells. Where a test fills a list, it sets the matching
 * count field too.
 */
#include "convert/mirror.h"
#include "support/track_fixture.h"
#include "track/lmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace mc {
namespace {

TEST(ReflectAngleTest, Table) {
    // A full turn is 62830 and half a turn 31415. The edges lie where 31415 - a reaches zero or
    // falls below it: 31415 gives 62830 and not 0, 31416 gives -1 + 62830 = 62829, and 65535,
    // already more than a full turn, gives -34120 + 62830 = 28710.
    const std::pair<std::uint16_t, std::uint16_t> table[] = {
        {0, 31415},     {1, 31414},     {15707, 15708}, {31414, 1},
        {31415, 62830}, {31416, 62829}, {62830, 31415}, {65535, 28710},
    };
    for (const auto& [a, expected] : table)
        EXPECT_EQ(reflectAngle(a), expected) << a;
}

TEST(ReflectAngleTest, EqualsHalfTurnMinusAngleModuloAFullTurnNeverZero) {
    // The counter is 32 bits wide because a 16-bit one would wrap from 65535 to 0 and the loop
    // would not end.
    for (std::uint32_t a = 0; a <= 65535; ++a) {
        // In C++ the remainder of a negative number is negative or zero, so a full turn is added
        // and the remainder taken again: for 40000, -8585 becomes 54245. Widening to signed 64
        // bits first keeps the subtraction from wrapping as unsigned.
        const std::int64_t r = ((31415 - std::int64_t{a}) % 62830 + 62830) % 62830;
        EXPECT_EQ(reflectAngle(static_cast<std::uint16_t>(a)), r == 0 ? 62830 : r) << a;
    }
}

// Mirroring through the grid, step by step: decode, exchange the x blocks, encode.
TRLELMap mirrorThroughGrid(const TRLELMap& items, std::int32_t count) {
    auto grid = std::make_unique<TLMapGrid>();
    UnpackLMap(items, count, *grid);
    // The grid holds one block of 512 cells for each x, while the encoded stream runs row by row.
    // Only x below 256 is visited, as each pass exchanges a pair, from 0 with 511 to 255 with 256;
    // going on to 511 would swap them all back.
    for (std::size_t x = 0; x < 256; ++x)
        std::swap_ranges(grid->begin() + static_cast<std::ptrdiff_t>(512 * x),
                         grid->begin() + static_cast<std::ptrdiff_t>(512 * x + 512),
                         grid->begin() + static_cast<std::ptrdiff_t>(512 * (511 - x)));
    TRLELMap out;
    std::int32_t outCount = 0;
    PackLMap(*grid, out, outCount);
    return out;
}

// Gives the sample track a random but repeatable cell map. On average one cell in changeEvery
// draws a new value from 0 to 15, so 1 makes very short runs and 300 long ones. It must not be 0,
// since it is used as a divisor.
TGRTrack trackWithRandomMap(unsigned seed, unsigned changeEvery) {
    TGRTrack t = test::sampleTrack();
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> cells(262144);
    std::uint8_t v = 0;
    for (auto& c : cells) {
        if (rng() % changeEvery == 0)
            v = static_cast<std::uint8_t>(rng() % 16);
        c = v;
    }
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    return t;
}

TEST(MirrorTrackTest, CellMapMatchesTheGridExchange) {
    for (unsigned changeEvery : {1u, 7u, 300u}) {
        TGRTrack t = trackWithRandomMap(changeEvery, changeEvery);
        // Worked out before the call, because MirrorTrack overwrites the map it is given.
        const TRLELMap expected = mirrorThroughGrid(t.LMap, t.LMapCount);
        MirrorTrack(t);
        EXPECT_EQ(t.LMap, expected);
        EXPECT_EQ(t.LMapCount, static_cast<std::int32_t>(expected.size()));
    }
}

// A cell at x moves to 511 - x in the same row, so 3 becomes 508. The count of one shows that the
// old place no longer holds the value and that it was not copied twice.
TEST(MirrorTrackTest, CellMovesToTheOtherSide) {
    TGRTrack t;
    std::vector<std::uint8_t> cells(262144, 0);
    cells[512 * 7 + 3] = 9; // (3, 7)
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    MirrorTrack(t);
    std::vector<std::uint8_t> after(262144);
    decodeCells(t.LMap, t.LMapCount, CellStream(after.data(), after.size()));
    EXPECT_EQ(after[512 * 7 + 508], 9); // (508, 7)
    EXPECT_EQ(std::count(after.begin(), after.end(), 9), 1);
}

TEST(MirrorTrackTest, SymmetricMapKeepsItsCellsButBecomesCanonical) {
    TGRTrack t;
    // An item has its run length in the upper 12 bits and the cell value in the lower 4, so 0x1003
    // is 256 cells of 3. The two runs fill the 512 cells of row 0 and must come out merged, as 512
    // * 16 + 3 = 0x2003.
    t.LMap = {0x1003, 0x0000, 0x1003}; // row 0 all 3, cut in two, an empty item; the rest 0
    t.LMapCount = 3;
    MirrorTrack(t);
    std::vector<std::uint8_t> cells(262144, 0);
    std::fill_n(cells.begin(), 512, 3);
    EXPECT_EQ(t.LMap, encodeCells(ConstCellStream(cells.data(), cells.size())));
    EXPECT_EQ(t.LMap.front(), 0x2003);
}

// The row length n is the largest whole number whose square fits in the size. Ten bytes give n =
// 3, so three rows are turned and the tenth byte stays; three bytes give n = 1, where a row has
// nothing to exchange.
TEST(MirrorTrackTest, HeightMapRowsAreReversed) {
    struct Case {
        THMap before;
        THMap after;
    };
    const Case cases[] = {
        {{}, {}},
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 2, 3, 4}, {2, 1, 4, 3}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 10}},
    };
    for (const auto& c : cases) {
        TGRTrack t;
        t.HMap = c.before;
        t.HMapSize = static_cast<std::uint16_t>(c.before.size());
        MirrorTrack(t);
        EXPECT_EQ(t.HMap, c.after);
    }
    TGRTrack big;
    big.HMap.resize(16384);
    big.HMapSize = 16384;
    big.HMap[0] = 1;
    // This is the last column of row 127, so it must end up at the start of that row, 16384 - 128
    // = 16256.
    big.HMap[16383] = 2;
    MirrorTrack(big);
    EXPECT_EQ(big.HMap[127], 1); // n = 128
    EXPECT_EQ(big.HMap[16384 - 128], 2);

    // Rows long enough to be turned eight bytes at a time from both ends, with a middle of
    // 5, 0 and 7 bytes left over; the last row is filled too, so that nothing spills across.
    struct WideRow {
        std::size_t n;
        THMap firstRowAfter;
    };
    const WideRow wide[] = {
        {21, {21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {16, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {23, {23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& w : wide) {
        TGRTrack t;
        t.HMap.assign(w.n * w.n, 0);
        // The filled cells hold 1 to n and never 0, so the zeros can be counted afterwards: for n
        // = 21 there must be 441 - 42 = 399.
        for (std::size_t x = 0; x < w.n; ++x) {
            t.HMap[x] = static_cast<std::uint8_t>(x + 1);
            t.HMap[(w.n - 1) * w.n + x] = static_cast<std::uint8_t>(x + 1);
        }
        t.HMapSize = static_cast<std::uint16_t>(t.HMap.size());
        MirrorTrack(t);
        EXPECT_EQ(THMap(t.HMap.begin(), t.HMap.begin() + static_cast<std::ptrdiff_t>(w.n)),
                  w.firstRowAfter)
            << w.n;
        EXPECT_EQ(THMap(t.HMap.end() - static_cast<std::ptrdiff_t>(w.n), t.HMap.end()),
                  w.firstRowAfter)
            << w.n;
        EXPECT_EQ(std::count(t.HMap.begin(), t.HMap.end(), 0),
                  static_cast<std::ptrdiff_t>(w.n * w.n - 2 * w.n))
            << w.n;
    }
}

// An x becomes 1024 - x in 16 bits, so 1025 wraps to 0xFFFF and 2000 to 64560 instead of stopping
// at 0. A gate keeps the order of its two ends, with only their x values changed.
TEST(MirrorTrackTest, CoordinatesAndAngles) {
    TGRTrack t;
    t.Placements = {{5, 0, 7, 0}, {6, 1024, 8, 31415}, {7, 512, 9, 65535}, {8, 1025, 1, 1}};
    t.PlacementCount = 4;
    t.Markers = {{0, 3, 0}, {1025, 4, 62830}};
    t.MarkerCount = 2;
    t.Gates = {{0, 1, 1024, 2}};
    t.GateCount = 1;
    t.PathA = {{100, 5}};
    t.PathACount = 1;
    t.PathB = {{2000, 6}};
    t.PathBCount = 1;
    MirrorTrack(t);
    EXPECT_EQ(t.Placements[0], (TPlacement{5, 1024, 7, 31415}));
    EXPECT_EQ(t.Placements[1], (TPlacement{6, 0, 8, 62830}));
    EXPECT_EQ(t.Placements[2], (TPlacement{7, 512, 9, 28710}));
    EXPECT_EQ(t.Placements[3], (TPlacement{8, 0xFFFF, 1, 31414}));
    EXPECT_EQ(t.Markers[0], (TMarker{1024, 3, 31415}));
    EXPECT_EQ(t.Markers[1], (TMarker{0xFFFF, 4, 31415}));
    EXPECT_EQ(t.Gates[0], (TGate{1024, 1, 0, 2}));
    EXPECT_EQ(t.PathA[0], (TPathPoint{924, 5}));
    EXPECT_EQ(t.PathB[0], (TPathPoint{static_cast<std::uint16_t>(1024 - 2000), 6}));
}

// -32768 stays as it is, because 32768 does not fit in 16 signed bits and wraps back.
TEST(MirrorTrackTest, Attr4IsNegatedIn16Bits) {
    for (const auto& [before, after] : std::vector<std::pair<std::int16_t, std::int16_t>>{
             {0, 0}, {5, -5}, {-32768, -32768}, {32767, -32767}}) {
        TGRTrack t;
        t.Attr4 = before;
        MirrorTrack(t);
        EXPECT_EQ(t.Attr4, after);
    }
}

// Angles from 1 to 62830 come back exactly, but 0 goes to 31415 and then 62830, and 65535 to 28710
// and then 2705. Comparing whole tracks also needs a starting map already in the form encodeCells
// gives, as from trackWithRandomMap, because mirroring rewrites the items.
TEST(MirrorTrackTest, TwiceRestoresTheTrackUpToAnglesModuloAFullTurn) {
    TGRTrack t = trackWithRandomMap(3, 50);
    t.Markers[0].Angle = 0;
    t.Markers[2].Angle = 65535;
    TGRTrack twice = t;
    MirrorTrack(twice);
    MirrorTrack(twice);
    TGRTrack expected = t;
    expected.Markers[0].Angle = 62830;
    expected.Markers[2].Angle = 2705;
    for (std::size_t i = 0; i < expected.Placements.size(); ++i)
        if (expected.Placements[i].Angle == 0)
            expected.Placements[i].Angle = 62830;
    EXPECT_EQ(twice, expected);
}

// Attr4 is not compared, since it is negated, and placements are compared by number only, since
// their x and angle change.
TEST(MirrorTrackTest, LeavesEverythingElseAlone) {
    TGRTrack t = test::sampleTrack();
    TGRTrack m = t;
    MirrorTrack(m);
    EXPECT_EQ(m.Version, t.Version);
    EXPECT_EQ(m.TrailerOffset, t.TrailerOffset);
    EXPECT_EQ(m.Attr1, t.Attr1);
    EXPECT_EQ(m.Attr3, t.Attr3);
    EXPECT_EQ(m.Attr6, t.Attr6);
    EXPECT_EQ(m.Comment, t.Comment);
    EXPECT_EQ(m.ShortText, t.ShortText);
    EXPECT_EQ(m.FinalValue, t.FinalValue);
    EXPECT_EQ(m.Placements.size(), t.Placements.size());
}

} // namespace
} // namespace mc
