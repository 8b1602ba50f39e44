#include "track/lmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace mc {
namespace {

constexpr std::size_t kCells = 262144;

// Cell (x, y) in the grid layout.
std::size_t gridIndex(std::size_t x, std::size_t y) {
    return 512 * x + 511 - y;
}

std::unique_ptr<TLMapGrid> newGrid(std::uint8_t fill = 0) {
    auto grid = std::make_unique<TLMapGrid>();
    grid->fill(fill);
    return grid;
}

// Stream position i as grid index.
std::size_t at(std::size_t i) {
    return gridIndex(i % 512, i / 512);
}

// The encoder written out cell by cell, as plainly as possible, to check the fast one.
TRLELMap referencePack(const TLMapGrid& g) {
    TRLELMap items;
    unsigned k = 1;
    for (std::size_t i = 1; i < kCells; ++i) {
        if (g[at(i)] == g[at(i - 1)] && k < 4095) {
            ++k;
        } else {
            items.push_back(static_cast<std::uint16_t>(g[at(i - 1)] + 16 * k));
            k = 1;
        }
    }
    items.push_back(static_cast<std::uint16_t>(g[at(kCells - 1)] + 16 * k));
    return items;
}

TRLELMap pack(const TLMapGrid& g) {
    TRLELMap items;
    std::int32_t count = -1;
    PackLMap(g, items, count);
    EXPECT_EQ(count, static_cast<std::int32_t>(items.size()));
    EXPECT_EQ(items.capacity(), items.size());
    return items;
}

TEST(PackLMapTest, UniformMapGives65Items) {
    for (const std::uint8_t v : {std::uint8_t{0}, std::uint8_t{9}, std::uint8_t{15}}) {
        const auto items = pack(*newGrid(v));
        ASSERT_EQ(items.size(), 65u);
        for (std::size_t i = 0; i < 64; ++i)
            EXPECT_EQ(items[i], 0xFFF0 + v);
        EXPECT_EQ(items[64], 0x0400 + v);
    }
}

TEST(PackLMapTest, WorkedExampleWith68Items) {
    auto g = newGrid();
    (*g)[at(5)] = 3;
    (*g)[at(kCells - 2)] = 2;
    (*g)[at(kCells - 1)] = 2;
    TRLELMap expected = {0x0050, 0x0013};
    expected.insert(expected.end(), 64, 0xFFF0);
    expected.push_back(0x0380);
    expected.push_back(0x0022);
    EXPECT_EQ(pack(*g), expected);
}

TEST(PackLMapTest, RunAcrossTheEndOfARowIsOneItem) {
    auto g = newGrid();
    for (std::size_t x = 500; x < 512; ++x)
        (*g)[gridIndex(x, 3)] = 4;
    for (std::size_t x = 0; x < 8; ++x)
        (*g)[gridIndex(x, 4)] = 4;
    const auto items = pack(*g);
    EXPECT_NE(std::find(items.begin(), items.end(), 0x0144), items.end()); // 20 cells of 4
}

TEST(PackLMapTest, LongRunsAreCutAt4095) {
    struct Case {
        std::size_t run;
        TRLELMap head;
    };
    const Case cases[] = {
        {4095, {0xFFF5}},
        {4096, {0xFFF5, 0x0015}},
        {8190, {0xFFF5, 0xFFF5}},
    };
    for (const auto& c : cases) {
        auto g = newGrid();
        for (std::size_t i = 0; i < c.run; ++i)
            (*g)[at(i)] = 5;
        const auto items = pack(*g);
        EXPECT_EQ(
            TRLELMap(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(c.head.size())),
            c.head)
            << c.run;
        EXPECT_EQ(items[c.head.size()] & 15, 0);
    }
}

TEST(PackLMapTest, RunOf4095AtTheNextToLastPositionClosesWithALengthOneItem) {
    auto g = newGrid(7);
    for (std::size_t i = 0; i < kCells - 4096; ++i)
        (*g)[at(i)] = 1;
    const auto items = pack(*g);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 2], 0xFFF7);
    EXPECT_EQ(items.back(), 0x0017);
}

// A map whose value changes at random, on average every `changeEvery` cells.
std::unique_ptr<TLMapGrid> randomGrid(std::mt19937& rng, unsigned changeEvery) {
    auto g = newGrid();
    std::uint8_t v = 0;
    for (std::size_t i = 0; i < kCells; ++i) {
        if (rng() % changeEvery == 0)
            v = static_cast<std::uint8_t>(rng() % 16);
        (*g)[at(i)] = v;
    }
    return g;
}

TEST(PackLMapTest, MatchesThePlainEncoderOnRandomMaps) {
    std::mt19937 rng(42);
    for (int round = 0; round < 6; ++round) {
        // Rounds differ in how often the value changes: from every cell to rarely.
        const auto g = randomGrid(rng, 1u << (2 * round));
        EXPECT_EQ(pack(*g), referencePack(*g)) << round;
    }
}

TEST(UnpackLMapTest, WorkedExample) {
    auto g = newGrid(0xEE);
    UnpackLMap({0x2007, 0x0019}, 2, *g);
    for (std::size_t x = 0; x < 512; ++x)
        EXPECT_EQ((*g)[gridIndex(x, 0)], 7);
    EXPECT_EQ((*g)[510], 9);
    EXPECT_EQ((*g)[gridIndex(1, 1)], 0); // the grid is cleared before decoding
}

TEST(UnpackLMapTest, CountZeroOrNegativeWritesNoCell) {
    for (std::int32_t count : {0, -5}) {
        auto g = newGrid(0xEE);
        UnpackLMap({0x2007}, count, *g);
        EXPECT_TRUE(std::all_of(g->begin(), g->end(), [](auto b) { return b == 0; }));
    }
}

TEST(UnpackLMapTest, UsesOnlyTheFirstCountItems) {
    auto g = newGrid();
    UnpackLMap({0x0013, 0x0014}, 1, *g);
    EXPECT_EQ((*g)[at(0)], 3);
    EXPECT_EQ((*g)[at(1)], 0);
}

TEST(UnpackLMapTest, CellsBeyondTheMapAreDropped) {
    TRLELMap items(100, 0xFFF3); // 409500 cells, far more than the map holds
    items.push_back(0x0015);
    auto g = newGrid();
    UnpackLMap(items, static_cast<std::int32_t>(items.size()), *g);
    EXPECT_TRUE(std::all_of(g->begin(), g->end(), [](auto b) { return b == 3; }));
}

TEST(RoundTripTest, CanonicalListComesBackUnchanged) {
    TRLELMap items = {0x0050, 0x0013};
    items.insert(items.end(), 64, 0xFFF0);
    items.push_back(0x0380);
    items.push_back(0x0022);
    auto g = newGrid();
    UnpackLMap(items, static_cast<std::int32_t>(items.size()), *g);
    EXPECT_EQ(pack(*g), items);
}

TEST(RoundTripTest, OddlyCutListComesBackCanonical) {
    // Runs split in two, items of length 0: the same cells as a uniform map of 6.
    TRLELMap items = {0x0006, 0x0106, 0x0206, 0x0000};
    std::size_t covered = 0x10 + 0x20;
    while (covered < kCells) {
        const std::size_t n = std::min<std::size_t>(1000, kCells - covered);
        items.push_back(static_cast<std::uint16_t>(6 + 16 * n));
        covered += n;
    }
    auto g = newGrid();
    UnpackLMap(items, static_cast<std::int32_t>(items.size()), *g);
    EXPECT_EQ(pack(*g), pack(*newGrid(6)));
}

TEST(CellStreamTest, DecodeAndEncodeAgreeWithTheGridForms) {
    std::mt19937 rng(7);
    auto g = newGrid();
    for (auto& cell : *g)
        cell = static_cast<std::uint8_t>(rng() % 3);
    const TRLELMap items = pack(*g);
    std::vector<std::uint8_t> cells(kCells);
    decodeCells(items, static_cast<std::int32_t>(items.size()), CellStream(cells.data(), kCells));
    for (std::size_t i = 0; i < kCells; i += 4099)
        EXPECT_EQ(cells[i], (*g)[at(i)]) << i;
    EXPECT_EQ(encodeCells(ConstCellStream(cells.data(), kCells)), items);
}

// Mirroring through the grid, as the cell map's two operations define it: decode, exchange
// the x blocks, encode.
TRLELMap mirrorThroughTheGrid(const TRLELMap& items, std::int32_t count) {
    auto g = newGrid(0xEE);
    UnpackLMap(items, count, *g);
    for (std::size_t x = 0; x < 256; ++x)
        std::swap_ranges(g->begin() + static_cast<std::ptrdiff_t>(512 * x),
                         g->begin() + static_cast<std::ptrdiff_t>(512 * x + 512),
                         g->begin() + static_cast<std::ptrdiff_t>(512 * (511 - x)));
    return pack(*g);
}

TEST(MirrorLMapTest, HandWorkedRow) {
    // Row 0: 500 cells of 1, 12 of 2; then all 0. Mirrored, row 0 starts with the 12 cells
    // of 2, and its 500 cells of 1 run on into nothing else: the rest is 0.
    const TRLELMap items = {0x1F41, 0x00C2, 0xFFF0};
    TRLELMap expected = {0x00C2, 0x1F41};
    std::size_t left = kCells - 512;
    while (left > 0) {
        const std::size_t n = std::min<std::size_t>(left, 4095);
        expected.push_back(static_cast<std::uint16_t>(16 * n));
        left -= n;
    }
    EXPECT_EQ(mirrorLMap(items, static_cast<std::int32_t>(items.size())), expected);
}

// The rest of a map after its first row, all 0: 261632 cells, 63 items of 4095 and one of
// 3647 (0xE3F).
TRLELMap zerosAfterTheFirstRow() {
    TRLELMap items(63, 0xFFF0);
    items.push_back(0xE3F0);
    return items;
}

// Only the first LMapCount items are the map, however many the list holds; the items
// behind them would fill the rows below with 3s.
TEST(MirrorLMapTest, UsesOnlyTheFirstCountItems) {
    struct Case {
        const char* what;
        TRLELMap items;
        std::int32_t count;
        TRLELMap expected;
    };
    std::vector<Case> cases;
    {
        // Row 0: 500 cells of 1 and 12 of 2, then whole rows of 3 that the count leaves out.
        TRLELMap items = {0x1F41, 0x00C2};
        items.insert(items.end(), 40, 0x2003);
        TRLELMap expected = {0x00C2, 0x1F41};
        const TRLELMap zeros = zerosAfterTheFirstRow();
        expected.insert(expected.end(), zeros.begin(), zeros.end());
        cases.push_back({"a few long runs", items, 2, expected});
    }
    {
        // Row 0: 512 single cells, 1 and 2 by turns; mirrored, the row starts with the 2 of
        // x = 511. Behind them, rows of 3 again, and many more items than the map needs.
        TRLELMap items;
        TRLELMap expected;
        for (int x = 0; x < 512; ++x) {
            items.push_back(x % 2 == 0 ? 0x0011 : 0x0012);
            expected.push_back(x % 2 == 0 ? 0x0012 : 0x0011);
        }
        items.insert(items.end(), 20000, 0x0013);
        const TRLELMap zeros = zerosAfterTheFirstRow();
        expected.insert(expected.end(), zeros.begin(), zeros.end());
        cases.push_back({"a row of single cells", items, 512, expected});
    }
    for (const auto& c : cases)
        EXPECT_EQ(mirrorLMap(c.items, c.count), c.expected) << c.what;
}

TEST(MirrorLMapTest, MatchesTheGridOnEveryKindOfList) {
    std::mt19937 rng(11);
    struct Case {
        std::string what;
        TRLELMap items;
        std::int32_t count;
    };
    std::vector<Case> cases;
    const auto add = [&](std::string what, TRLELMap items) {
        const auto n = static_cast<std::int32_t>(items.size());
        cases.push_back({std::move(what), std::move(items), n});
    };
    for (int round = 0; round < 6; ++round) {
        const unsigned changeEvery = 1u << (2 * round);
        add("random, change every " + std::to_string(changeEvery),
            pack(*randomGrid(rng, changeEvery)));
    }
    {
        auto g = newGrid();
        for (std::size_t i = 0; i < kCells; ++i)
            (*g)[at(i)] = static_cast<std::uint8_t>(i % 16);
        add("worst case: no two neighbours alike", pack(*g));
    }
    add("uniform", pack(*newGrid(9)));
    {
        auto g = newGrid(4);
        for (std::size_t x = 0; x < 512; ++x) // symmetric in x: the same cells come back
            for (std::size_t y = 0; y < 512; y += 3)
                (*g)[gridIndex(x, y)] = static_cast<std::uint8_t>(x < 256 ? x % 7 : (511 - x) % 7);
        add("symmetric in x", pack(*g));
    }
    add("runs of exactly 4095 and 4096", {0xFFF1, 0xFFF2, 0x0012, 0xFFF3});
    {
        TRLELMap odd = {0x0006, 0x0106, 0x0000, 0x0206, 0x0003};
        for (int k = 0; k < 300; ++k)
            odd.push_back(static_cast<std::uint16_t>((rng() % 16) + 16 * (rng() % 1500)));
        add("length-0 items and runs cut oddly", odd);
        TRLELMap many; // enough items to go through the cells rather than the runs
        for (int k = 0; k < 30000; ++k)
            many.push_back(static_cast<std::uint16_t>((rng() % 16) + 16 * (rng() % 12)));
        add("many short items, some of length 0, covering fewer cells than the map", many);
    }
    {
        // Dense lists that are not canonical: runs cut in two inside a row, items of length 0
        // between and at row ends, runs across row ends.
        TRLELMap cut;
        for (int k = 0; k < 200000; ++k) {
            const auto value = static_cast<std::uint16_t>(rng() % 16);
            switch (rng() % 8) {
            case 0:
                cut.push_back(value); // length 0
                break;
            case 1: // the same value twice in a row
                cut.push_back(static_cast<std::uint16_t>(value + 16));
                cut.push_back(static_cast<std::uint16_t>(value + 16 * (1 + rng() % 3)));
                break;
            default:
                cut.push_back(static_cast<std::uint16_t>(value + 16 * (1 + rng() % 2)));
            }
        }
        add("dense, cut oddly", cut);
        TRLELMap rows; // runs that each fill a row exactly, or end one cell before or after it
        for (int y = 0; y < 600; ++y)
            rows.push_back(static_cast<std::uint16_t>((y % 3) + 16 * (511 + y % 3)));
        add("runs the length of a row", rows);
        TRLELMap single = pack(*randomGrid(rng, 1));
        add("single cells, then one long run", single);
        single.insert(single.begin() + 1000, 0x0007);
        add("single cells with one item of length 0", single);
    }
    add("fewer cells than the map", {0x3E87, 0x0015});
    add("more cells than the map", TRLELMap(100, 0xFFF3));
    add("no items", {});
    TRLELMap partly = cases.front().items;
    cases.push_back(
        {"count below the list's length", partly, static_cast<std::int32_t>(partly.size() / 2)});
    cases.push_back({"count below the list's length, inside a row", partly, 1001});
    cases.push_back({"count 0", partly, 0});
    cases.push_back({"negative count", partly, -3});
    cases.push_back({"count above the list's length", {0x2007, 0x0019}, 5});

    for (const auto& c : cases)
        EXPECT_EQ(mirrorLMap(c.items, c.count), mirrorThroughTheGrid(c.items, c.count)) << c.what;
}

TEST(MirrorLMapTest, HandsBackExactlyTheItems) {
    const TRLELMap items = {0x1F41, 0x00C2};
    const TRLELMap mirrored = mirrorLMap(items, 2);
    EXPECT_EQ(mirrored.capacity(), mirrored.size());
}

// The working buffers are shared by threads, one lent to one user at a time: threads packing,
// unpacking and mirroring different maps at once each get their own map's result (the plain
// encoder's, and the map mirrored through the grid).
TEST(LMapThreadsTest, ThreadsAtOnceEachGetTheirOwnMapsResult) {
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<TLMapGrid>> grids;
    std::mt19937 rng(5);
    for (int t = 0; t < kThreads; ++t)
        grids.push_back(randomGrid(rng, 1u << (2 * t + 1)));
    std::vector<TRLELMap> expected;
    for (const auto& g : grids)
        expected.push_back(referencePack(*g));
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const TLMapGrid& grid = *grids[static_cast<std::size_t>(t)];
            const TRLELMap& items = expected[static_cast<std::size_t>(t)];
            const TRLELMap mirrored =
                mirrorThroughTheGrid(items, static_cast<std::int32_t>(items.size()));
            auto unpacked = newGrid(9);
            for (int round = 0; round < 30; ++round) {
                TRLELMap packed;
                std::int32_t count = 0;
                PackLMap(grid, packed, count);
                UnpackLMap(items, static_cast<std::int32_t>(items.size()), *unpacked);
                if (packed != items || *unpacked != grid ||
                    mirrorLMap(items, static_cast<std::int32_t>(items.size())) != mirrored)
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

} // namespace
} // namespace mc
