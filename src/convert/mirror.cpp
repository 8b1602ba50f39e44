/*
 * Flips a track left to right in place: the negated attribute and the two maps first, then the
 * counted entries of each list. Two small functions do the work on single values, one for X
 * coordinates and one for angles. Mirroring twice restores an X exactly, while an angle of 0 comes
 * back as 62830.
 */
#include "mirror.h"

#include "track/byte_swap.h"
#include "track/lmap.h"

#include <algorithm>
#include <cstring>

namespace mc {

namespace {

using layout::kFullTurn;
using layout::kHalfTurn;
using layout::kMapExtent;

// Past the map's extent the result wraps: 1030 becomes 65530, and mirroring that gives 1030 again.
std::uint16_t mirrored(std::uint16_t v) {
    return static_cast<std::uint16_t>(kMapExtent - v);
}

// Largest n with n * n <= size.
std::size_t integerSquareRoot(std::size_t size) {
    std::size_t n = 0;
    while ((n + 1) * (n + 1) <= size)
        ++n;
    return n;
}

// The cell map flipped in x, worked on its runs; the result is canonically coded.
void mirrorCellMap(TGRTrack& track) {
    // Recoding can change the number of runs, so the count is set along with the list, and read
    // before the list is moved away.
    TRLELMap items = mirrorLMap(track.LMap, track.LMapCount);
    track.LMapCount = static_cast<std::int32_t>(items.size());
    track.LMap = std::move(items);
}

// Reverses the `n` bytes at `row`: eight at a time from both ends, the middle one by one.
void reverseBytes(std::uint8_t* row, std::size_t n) {
    std::size_t i = 0;
    std::size_t j = n;
    // Two separate blocks of eight need 16 bytes between i and j. With n = 20 one pass leaves 4
    // bytes for std::reverse.
    while (j - i >= 16) {
        std::uint64_t front;
        std::uint64_t back;
        // memcpy because a row may start at an address not aligned for 64-bit access.
        std::memcpy(&front, row + i, 8);
        std::memcpy(&back, row + j - 8, 8);
        front = byteSwap64(front);
        back = byteSwap64(back);
        std::memcpy(row + i, &back, 8);
        std::memcpy(row + j - 8, &front, 8);
        i += 8;
        j -= 8;
    }
    std::reverse(row + i, row + j);
}

void mirrorHeightMap(TGRTrack& track) {
    // The map is taken as n rows of n bytes; bytes past n * n stay as they are.
    const std::size_t n = integerSquareRoot(track.HMapSize);
    for (std::size_t r = 0; r < n; ++r)
        reverseBytes(track.HMap.data() + r * n, n);
}

} // namespace

std::uint16_t reflectAngle(std::uint16_t a) {
    // 10000 gives 21415, and 40000 gives 62830 - 8585 = 54245. Splitting at the half turn keeps
    // the result from going below zero.
    return static_cast<std::uint16_t>(a < kHalfTurn ? kHalfTurn - a : kFullTurn - (a - kHalfTurn));
}

void MirrorTrack(TGRTrack& track) {
    track.Attr4 =
        static_cast<std::int16_t>(-static_cast<std::uint16_t>(track.Attr4)); // -32768 stays
    mirrorCellMap(track);
    mirrorHeightMap(track);
    for (std::size_t i = 0; i < track.PlacementCount; ++i) {
        auto& p = track.Placements[i];
        p.Angle = reflectAngle(p.Angle);
        p.X = mirrored(p.X);
    }
    for (std::size_t i = 0; i < track.MarkerCount; ++i) {
        auto& m = track.Markers[i];
        m.Angle = reflectAngle(m.Angle);
        m.X = mirrored(m.X);
    }
    for (std::size_t i = 0; i < track.GateCount; ++i) {
        auto& g = track.Gates[i];
        g.X1 = mirrored(g.X1);
        g.X2 = mirrored(g.X2);
    }
    for (std::size_t i = 0; i < track.PathACount; ++i)
        track.PathA[i].X = mirrored(track.PathA[i].X);
    for (std::size_t i = 0; i < track.PathBCount; ++i)
        track.PathB[i].X = mirrored(track.PathB[i].X);
}

} // namespace mc
