#pragma once
// The in-memory record of one track, field for field as the track file holds it.

#include "layout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mc {

// Map coordinates are 16-bit words that wrap; angles are unsigned 16-bit ten-thousandths
// of a radian.
struct TPlacement {
    std::uint16_t Tag = 0;
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    std::uint16_t Angle = 0;
    friend bool operator==(const TPlacement&, const TPlacement&) = default;
};

struct TMarker {
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    std::uint16_t Angle = 0;
    friend bool operator==(const TMarker&, const TMarker&) = default;
};

struct TGate {
    std::uint16_t X1 = 0;
    std::uint16_t Y1 = 0;
    std::uint16_t X2 = 0;
    std::uint16_t Y2 = 0;
    friend bool operator==(const TGate&, const TGate&) = default;
};

struct TPathPoint {
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};

// Run-length coded cell map: item = cell value (bits 0..3) + 16 * run length (bits 4..15).
using TRLELMap = std::vector<std::uint16_t>;
// Square height map, one byte a point, row after row.
using THMap = std::vector<std::uint8_t>;
// Decoded cell map: one 512-byte block for each x, y descending inside the block, so
// cell (x, y) is byte 512 * x + (511 - y). Callers allocate it on the heap (256 KiB).
using TLMapGrid = std::array<std::uint8_t, layout::kGridCells>;

using TShortText = std::array<std::uint8_t, layout::kShortTextSize>;
using TComment = std::array<std::uint8_t, layout::kCommentSize>;

// Every count equals the length of its array; whoever changes an array sets its count.
// Writing relies on the counts.
struct TGRTrack {
    std::uint16_t Version = 0;
    std::uint32_t TrailerOffset = 0;
    std::uint8_t Attr1 = 0;
    std::uint8_t Attr2 = 0;
    std::uint16_t Attr3 = 0;
    std::int16_t Attr4 = 0;
    std::uint8_t Attr5 = 0;
    std::uint8_t Attr6 = 0;
    std::int32_t LMapCount = 0;
    TRLELMap LMap;
    std::uint16_t HMapSize = 0;
    THMap HMap;
    std::uint16_t PlacementCount = 0;
    std::vector<TPlacement> Placements;
    std::uint8_t MarkerCount = 0;
    std::vector<TMarker> Markers;
    std::uint8_t GateCount = 0;
    std::vector<TGate> Gates;
    std::uint16_t PathACount = 0;
    std::vector<TPathPoint> PathA;
    std::uint16_t PathBCount = 0; // one byte in the file
    std::vector<TPathPoint> PathB;
    TShortText ShortText{};
    TComment Comment{};
    std::uint32_t FinalValue = 0;

    friend bool operator==(const TGRTrack&, const TGRTrack&) = default;
};

} // namespace mc
