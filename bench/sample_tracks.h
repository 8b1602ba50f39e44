#pragma once
// Generated tracks for benchmarks: a typical one (a closed circuit on the map, a few thousand
// cell-map items, a 128 x 128 height map) and the worst case for the cell map.

#include "track/track.h"

#include <cstdint>
#include <vector>

namespace mc::bench {

// The cells of a typical map in stream order; `seed` varies the circuit.
std::vector<std::uint8_t> typicalCells(unsigned seed);
// No two neighbours in stream order alike: 262144 items.
std::vector<std::uint8_t> worstCaseCells();

TGRTrack typicalTrack(unsigned seed);

} // namespace mc::bench
