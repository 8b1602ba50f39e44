// How many cells a cell map's runs cover, as the loader reports it for a note.

#include "track/lmap.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(CellMapCoverage, CountsTheCellsOfTheFirstCountItems) {
    EXPECT_EQ(cellMapCoverage({0x10, 0x21, 0xFFF3}, 3), 1u + 2u + 4095u);
    EXPECT_EQ(cellMapCoverage({0x10, 0x21, 0xFFF3}, 2), 3u);
    EXPECT_EQ(cellMapCoverage({0x10, 0x21}, 5), 3u); // no more than the list holds
    EXPECT_EQ(cellMapCoverage({0x10}, 0), 0u);
    EXPECT_EQ(cellMapCoverage({0x10}, -1), 0u);
    EXPECT_EQ(cellMapCoverage({0x0F}, 1), 0u); // length 0
    const TRLELMap longest(64, 0xFFF0);        // 4095 cells of 0 each
    EXPECT_EQ(cellMapCoverage(longest, 64), 64u * 4095u);
}

} // namespace
} // namespace mc
