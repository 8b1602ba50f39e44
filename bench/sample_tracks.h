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

// A noisy map of about `items` items (at most 262144): each cell differs from the one
// before it in stream order with the same chance.
std::vector<std::uint8_t> noisyCells(std::size_t items, unsigned seed);
// A typical track whose cell map is noisyCells(items, seed).
TGRTrack noisyTrack(std::size_t items, unsigned seed);
// A small track: one ground everywhere but a few patches, an n x n height map and a handful
// of objects.
TGRTrack smallTrack(unsigned seed);

} // namespace mc::bench

namespace mc::bench {

// A plausible circuit as a track builder would make it: a tarmac loop with kerbs, a sand
// trap and a gravel bed on grass, a pit lane, a hill; ~30 racing line points, 8 checkpoints
// (the last on the start line), a starting grid of six, four pit crews and 40 other objects.
TGRTrack circuitTrack(unsigned seed);

// The largest track the format holds: 262144 cell map items, 255 checkpoints, 65535 racing
// line points (eight laps of a circuit), 65535 placements and 255 pit crews all over the
// map, a 255 x 255 height map.
TGRTrack worstCaseTrack();
// The same with its 65535 racing line points thrown all over the map: 65535 long lines
// across each other, which no track builder makes.
TGRTrack randomLinesTrack();
// The same with a racing line that zigzags from corner to corner of the map: top left,
// bottom right, top right, bottom left, and again, 65535 points.
TGRTrack zigzagTrack();

} // namespace mc::bench
