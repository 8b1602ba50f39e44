// The run-level mirror of the cell map against the plainest decode, flip and encode written
// here, on generated maps whose runs end at every kind of place: at a row's first or last
// cell, one before or after it, across several rows, at 4095 and 4096 cells; with neighbours
// of one value that the mirror must join, and with few values so that joins are common. And
// the output is canonical: no item of length 0, two neighbours of one value only where the
// first is a full piece of 4095.

#include "track/lmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace mc {
namespace {

constexpr std::size_t kSide = 512;
constexpr std::size_t kCells = kSide * kSide;
constexpr std::size_t kLongest = 4095;

// The first `count` items cell by cell; cells no item covers are 0, cells past the map dropped.
std::vector<std::uint8_t> plainDecode(const TRLELMap& items, std::size_t count) {
    std::vector<std::uint8_t> cells;
    for (std::size_t k = 0; k < count && k < items.size(); ++k)
        cells.insert(cells.end(), items[k] >> 4, static_cast<std::uint8_t>(items[k] & 15));
    cells.resize(kCells, 0);
    return cells;
}

// Each maximal run of one value, cut into pieces of 4095 with the rest last.
TRLELMap plainEncode(const std::vector<std::uint8_t>& cells) {
    TRLELMap items;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= cells.size(); ++i) {
        if (i < cells.size() && cells[i] == cells[start])
            continue;
        std::size_t length = i - start;
        while (length > 0) {
            const std::size_t piece = length > kLongest ? kLongest : length;
            items.push_back(static_cast<std::uint16_t>(cells[start] + 16 * piece));
            length -= piece;
        }
        start = i;
    }
    return items;
}

TRLELMap plainMirror(const TRLELMap& items, std::size_t count) {
    std::vector<std::uint8_t> cells = plainDecode(items, count);
    for (std::size_t y = 0; y < kSide; ++y)
        std::reverse(cells.begin() + static_cast<std::ptrdiff_t>(y * kSide),
                     cells.begin() + static_cast<std::ptrdiff_t>((y + 1) * kSide));
    return plainEncode(cells);
}

// The canonical coding's rules, item by item.
void expectCanonical(const TRLELMap& items, const std::string& what) {
    std::size_t cells = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::size_t length = items[k] >> 4u;
        ASSERT_GT(length, 0u) << what << ": item " << k << " has length 0";
        if (k + 1 < items.size() && (items[k] & 15u) == (items[k + 1] & 15u)) {
            ASSERT_EQ(length, kLongest)
                << what << ": items " << k << " and " << k + 1 << " are one run unjoined";
        }
        cells += length;
    }
    EXPECT_EQ(cells, kCells) << what;
}

// Run lengths that end runs at the kinds of places that matter.
constexpr std::size_t kLengths[] = {1,    2,    3,    15,   16,   17,   255,  256,
                                    257,  510,  511,  512,  513,  1023, 1024, 1025,
                                    4094, 4095, 4096, 4097, 8190, 8191, 8192, 12285};

// A map from runs of random lengths of `lengths` (longer runs written as several items, some
// cut anywhere, not only at 4095) and values 0..values-1, sometimes the same value twice.
TRLELMap generated(std::mt19937& rng, std::size_t values, bool shortRuns) {
    TRLELMap items;
    std::size_t covered = 0;
    while (covered < kCells) {
        std::size_t length = shortRuns ? 1 + rng() % 4 : kLengths[rng() % std::size(kLengths)];
        const auto value = static_cast<std::uint16_t>(rng() % values);
        covered += length;
        while (length > 0) {
            std::size_t piece = length > kLongest ? kLongest : length;
            if (piece > 1 && rng() % 4 == 0)
                piece = 1 + rng() % piece; // a run cut in two where the format need not
            items.push_back(static_cast<std::uint16_t>(value + 16 * piece));
            length -= piece;
        }
    }
    return items;
}

TEST(MirrorLMapRules, MatchesPlainDecodeFlipEncodeOnGeneratedMaps) {
    std::mt19937 rng(2026);
    for (int round = 0; round < 120; ++round) {
        const std::size_t values = round % 3 == 0 ? 2 : round % 3 == 1 ? 3 : 16;
        const bool shortRuns = round % 5 == 4;
        const TRLELMap items = generated(rng, values, shortRuns);
        const std::string what = "round " + std::to_string(round);
        const TRLELMap mirrored = mirrorLMap(items, static_cast<std::int32_t>(items.size()));
        ASSERT_EQ(mirrored, plainMirror(items, items.size())) << what;
        expectCanonical(mirrored, what);
        // Only the first part of the list: the rest of the map is 0.
        const std::size_t part = items.size() / 3;
        const TRLELMap partly = mirrorLMap(items, static_cast<std::int32_t>(part));
        ASSERT_EQ(partly, plainMirror(items, part)) << what << ", first " << part;
        expectCanonical(partly, what + ", part");
    }
}

// Rows built by hand so that the mirror has to join and split: each row ends with the value
// the next row starts with, so mirrored, a row's first run and the previous row's last one
// meet only where the values agree.
TEST(MirrorLMapRules, JoinsAcrossRowEndsAndSplitsLongRunsAt4095) {
    struct Case {
        const char* what;
        TRLELMap items;
    };
    std::vector<Case> cases;
    {
        // Every row: 1 cell of 5, 510 of 6, 1 of 5. Mirrored, the same: runs of 5 two cells
        // long across each row end, to be joined into single items.
        TRLELMap items;
        for (std::size_t y = 0; y < kSide; ++y)
            items.insert(items.end(), {0x0015, 0x1FE6, 0x0015});
        cases.push_back({"symmetric rows, 5 at both ends", items});
    }
    {
        // Every row: 1 cell of 1 then 511 of 0. Mirrored: 511 of 0, then the 1 at x = 511;
        // the runs of 0 never join across a row end, the 1 stands between them.
        TRLELMap items;
        for (std::size_t y = 0; y < kSide; ++y)
            items.insert(items.end(), {0x0011, 0x1FF0});
        cases.push_back({"a 1 at each row start", items});
    }
    {
        // Whole rows of one value, written as 512-cell items and as one item per 7 rows
        // (3584 cells), between rows of another: after the mirror, long runs over several
        // rows, split at 4095.
        TRLELMap items;
        for (std::size_t y = 0; y < 256; ++y)
            items.push_back(static_cast<std::uint16_t>(16 * 512 + (y % 10 < 8 ? 3 : 4)));
        for (std::size_t k = 0; k < 36; ++k)
            items.push_back(static_cast<std::uint16_t>(16 * 3584 + 7));
        items.push_back(static_cast<std::uint16_t>(16 * 2048 + 7));
        cases.push_back({"whole rows, joined and split", items});
    }
    {
        // A run that starts one cell before a row end and goes on for 4096 cells, then one
        // that starts at a row start and ends one cell after a row end.
        TRLELMap items = {0x1FF2, 0xFFF3, 0x0013, 0x2012};
        cases.push_back({"runs one cell off the row ends", items});
    }
    for (const Case& c : cases) {
        const TRLELMap mirrored = mirrorLMap(c.items, static_cast<std::int32_t>(c.items.size()));
        EXPECT_EQ(mirrored, plainMirror(c.items, c.items.size())) << c.what;
        expectCanonical(mirrored, c.what);
    }
}

// Worked by hand: mirrored runs of exactly 4095 and 8190 cells are one and two whole pieces,
// with no item of length 0 after them. Row 0 all 4; rows 1 to 7 all 3 (3584 cells); row 8 a
// 5 at x = 0, then 511 cells of 3: mirrored, its 511 cells of 3 come first and join rows 1 to
// 7 into 4095 cells, then the 5; the other 257536 cells are 0 (62 pieces of 4095 and 3646).
TEST(MirrorLMapRules, RunsOfExactly4095And8190AreWholePieces) {
    const TRLELMap items = {0x2004, 0xE003, 0x0015, 0x1FF3};
    TRLELMap expected = {0x2004, 0xFFF3, 0x0015};
    expected.insert(expected.end(), 62, 0xFFF0);
    expected.push_back(0xE3E0);
    EXPECT_EQ(mirrorLMap(items, 4), expected);

    // Rows 1 to 15 all 3 (7680 cells), row 16 two 5s then 510 cells of 3: mirrored 8190 cells
    // of 3, two pieces of 4095; the other 253440 cells are 0 (61 pieces of 4095 and 3645).
    const TRLELMap twice = {0x2004, 0xFFF3, 0xE013, 0x0025, 0x1FE3};
    TRLELMap expectedTwice = {0x2004, 0xFFF3, 0xFFF3, 0x0025};
    expectedTwice.insert(expectedTwice.end(), 61, 0xFFF0);
    expectedTwice.push_back(0xE3D0);
    EXPECT_EQ(mirrorLMap(twice, 5), expectedTwice);
}

// Worked by hand: row 0 is 3 cells of 1, 509 of 2; row 1 all 2; the rest 0. Mirrored, row 0
// is 509 of 2 and 3 of 1, row 1 still all 2, joined with nothing before it (the 1s end row
// 0): 509 of 2, 3 of 1, 512 of 2, then 261120 of 0 in pieces of 4095 (63 of them, then
// 3135).
TEST(MirrorLMapRules, HandWorkedTwoRows) {
    const TRLELMap items = {0x0031, 0x1FD2, 0x2002};
    TRLELMap expected = {0x1FD2, 0x0031, 0x2002};
    expected.insert(expected.end(), 63, 0xFFF0);
    expected.push_back(0xC3F0);
    EXPECT_EQ(mirrorLMap(items, 3), expected);
    // Row 1 given as 1 + 511 cells of 2: the same mirrored items, joined.
    const TRLELMap cut = {0x0031, 0x1FD2, 0x0012, 0x1FF2};
    EXPECT_EQ(mirrorLMap(cut, 4), expected);
    // Row 0 as 509 of 2 then 3 of 1 instead: mirrored it is 3 of 1 then 509 of 2, which join
    // row 1's 512 cells of 2 into one run of 1021.
    const TRLELMap joining = {0x1FD2, 0x0031, 0x2002};
    TRLELMap joined = {0x0031, 0x3FD2};
    joined.insert(joined.end(), 63, 0xFFF0);
    joined.push_back(0xC3F0);
    EXPECT_EQ(mirrorLMap(joining, 3), joined);
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// Maps whose rows mostly hold one run, made cell by cell: the mirror skips such rows a
// whole item at a time, and must stop at the map's end, at an item's end inside a row, and
// at the edges x = 0 and x = 511.
TEST(MirrorLMapRules, RowsOfOneRunAgainstThePlainMirror) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> cells;
        std::size_t count; // items of the encoded list used; 0 for all
    };
    const auto map = [](auto valueAt) {
        std::vector<std::uint8_t> cells(kCells);
        for (std::size_t y = 0; y < kSide; ++y)
            for (std::size_t x = 0; x < kSide; ++x)
                cells[y * kSide + x] = static_cast<std::uint8_t>(valueAt(x, y));
        return cells;
    };
    const std::vector<Case> cases = {
        {"one value everywhere", map([](std::size_t, std::size_t) { return 6; }), 0},
        {"two halves", map([](std::size_t, std::size_t y) { return y < 256 ? 2 : 7; }), 0},
        {"x = 0 differs in every 9th row",
         map([](std::size_t x, std::size_t y) { return x == 0 && y % 9 == 0 ? 3 : 2; }), 0},
        {"x = 511 differs in every 9th row",
         map([](std::size_t x, std::size_t y) { return x == 511 && y % 9 == 4 ? 3 : 2; }), 0},
        {"both edges in the last row",
         map([](std::size_t x, std::size_t y) { return y == 511 && (x == 0 || x == 511) ? 9 : 1; }),
         0},
        {"bands of 3 rows",
         map([](std::size_t, std::size_t y) { return static_cast<int>(y / 3 % 4); }), 0},
        {"a run from (200, 10) to (199, 30)", map([](std::size_t x, std::size_t y) {
             const std::size_t i = y * kSide + x;
             return i >= 10 * kSide + 200 && i < 30 * kSide + 200 ? 5 : 2;
         }),
         0},
        {"one value, the list cut after 3 items", map([](std::size_t, std::size_t) { return 4; }),
         3},
        {"bands, the list cut after 40 items",
         map([](std::size_t, std::size_t y) { return static_cast<int>(y / 17 % 3); }), 40},
    };
    for (const Case& c : cases) {
        const TRLELMap items = plainEncode(c.cells);
        const std::size_t count = c.count == 0 ? items.size() : c.count;
        const TRLELMap mirrored = mirrorLMap(items, static_cast<std::int32_t>(count));
        EXPECT_EQ(mirrored, plainMirror(items, count)) << c.what;
        expectCanonical(mirrored, c.what);
    }
}

} // namespace
} // namespace mc
