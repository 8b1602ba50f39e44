#pragma once
// The run-length coding of the 512 x 512 cell map.
//
// Stream order: position i is the cell x = i mod 512, y = i div 512, so x runs fastest and
// a run may go on from (511, y) to (0, y + 1). An item is value + 16 * length.

#include "track.h"

#include <cstdint>
#include <span>

namespace mc {

// The cells in stream order, one byte each: cell (x, y) at 512 * y + x.
using CellStream = std::span<std::uint8_t, layout::kGridCells>;
using ConstCellStream = std::span<const std::uint8_t, layout::kGridCells>;

// Decodes the first `count` items into the grid (cell (x, y) at byte 512 * x + 511 - y).
// The grid is cleared first, so cells the items do not cover hold 0; cells beyond
// position 262143 are dropped. Items of length 0 cover no cell. A count of 0 or less
// leaves the grid all 0.
void UnpackLMap(const TRLELMap& items, std::int32_t count, TLMapGrid& grid);

// Encodes all 262144 cells of the grid canonically: maximal runs in stream order, each cut
// into pieces of 4095 cells with the remainder last. `items` receives exactly the encoded
// items, `count` their number.
void PackLMap(const TLMapGrid& grid, TRLELMap& items, std::int32_t& count);

// How many cells the runs of the first `count` items cover together, before any is dropped
// or any cell is left 0: exactly 262144 for a whole map. A count of 0 or less covers none.
std::uint64_t cellMapCoverage(const TRLELMap& items, std::int32_t count);

// The same coding without the grid, on the cells in stream order.
void decodeCells(const TRLELMap& items, std::int32_t count, CellStream cells);
TRLELMap encodeCells(ConstCellStream cells);

// The cell map flipped in x: cell (x, y) takes the value cell (511 - x, y) had. Gives exactly
// what decoding the first `count` items, exchanging the grid's x blocks and encoding again
// gives (canonical items, cells not covered read as 0), but works on the runs, in time
// proportional to the items rather than the 262144 cells, whatever their number.
TRLELMap mirrorLMap(const TRLELMap& items, std::int32_t count);

} // namespace mc
