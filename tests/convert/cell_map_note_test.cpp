// The words for a cell map that does not cover exactly the map's cells, worked out by hand.

#include "convert/cell_map_note.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(GroupedNumberTest, ACommaBeforeEachGroupOfThree) {
    const struct {
        std::uint64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1,000"},
                 {4196, "4,196"},
                 {99999, "99,999"},
                 {262144, "262,144"},
                 {1000000, "1,000,000"},
                 {12345678901, "12,345,678,901"}};
    for (const auto& c : cases)
        EXPECT_EQ(groupedNumber(c.value), c.text) << c.value;
}

TEST(CellMapNoteTest, WhatEachConversionMakesOfTheMap) {
    const ConversionOptions none{}, mirror{.mirror = true}, reverse{.reverse = true},
        both{.mirror = true, .reverse = true};
    const struct {
        std::uint64_t coverage;
        ConversionOptions options;
        std::uint16_t version;
        const char* note;
    } cases[] = {
        // A whole map: nothing to say, whatever is done.
        {262144, mirror, 0x105, ""},
        {262144, none, 0x102, ""},
        // One cell short or over is said; mirroring mends, anything else carries the map.
        {262143, mirror, 0x105,
         "the cell map covers 262,143 of 262,144 cells; converted padded with 0"},
        {262145, mirror, 0x105,
         "the cell map covers 262,145 of 262,144 cells; converted cut to 262,144"},
        {4196, both, 0x105, "the cell map covers 4,196 of 262,144 cells; converted padded with 0"},
        {4196, reverse, 0x105, "the cell map covers 4,196 of 262,144 cells; written as stored"},
        {4196, none, 0x104, "the cell map covers 4,196 of 262,144 cells; written as stored"},
        {0, reverse, 0x105, "the cell map covers 0 of 262,144 cells; written as stored"},
        // Nothing written: only the count.
        {4196, none, 0x105, "the cell map covers 4,196 of 262,144 cells"},
        {4196, none, 0x106, "the cell map covers 4,196 of 262,144 cells"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellMapNote(c.coverage, c.options, c.version), c.note) << c.coverage;
}

} // namespace
} // namespace mc
