#include "mirror.h"

#include "track/byte_io.h"
#include "track/lmap.h"

#include <algorithm>
#include <cstring>

namespace mc {

namespace {

using layout::kFullTurn;
using layout::kGridSide;
using layout::kHalfTurn;
using layout::kMapExtent;

std::uint16_t mirrored(std::uint16_t v) { return static_cast<std::uint16_t>(kMapExtent - v); }

// Largest n with n * n <= size.
std::size_t integerSquareRoot(std::size_t size)
{
    std::size_t n = 0;
    while ((n + 1) * (n + 1) <= size)
        ++n;
    return n;
}

// Reverses 512 bytes in place, eight at a time.
void reverseRow(std::uint8_t* row)
{
    for (std::size_t k = 0; k < kGridSide / 16; ++k) {
        std::uint64_t front, back;
        std::memcpy(&front, row + 8 * k, 8);
        std::memcpy(&back, row + kGridSide - 8 - 8 * k, 8);
        front = byteSwap64(front);
        back = byteSwap64(back);
        std::memcpy(row + 8 * k, &back, 8);
        std::memcpy(row + kGridSide - 8 - 8 * k, &front, 8);
    }
}

// The cell map flipped in x. Mirroring moves cell (x, y) to (511 - x, y): in the grid that
// exchanges whole x blocks, in stream order it reverses every row of 512 cells. The rows are
// reversed where they lie, in one linear pass, which gives the same cells as going through
// the grid without its two transposes.
void mirrorCellMap(TGRTrack& track)
{
    const CellStream cells = workingCells();
    decodeCells(track.LMap, track.LMapCount, cells);
    for (std::size_t row = 0; row < kGridSide; ++row)
        reverseRow(cells.data() + row * kGridSide);
    TRLELMap items = encodeCells(cells);
    track.LMapCount = static_cast<std::int32_t>(items.size());
    track.LMap = std::move(items);
}

void mirrorHeightMap(TGRTrack& track)
{
    const std::size_t n = integerSquareRoot(track.HMapSize);
    for (std::size_t r = 0; r < n; ++r) {
        const auto row = track.HMap.begin() + static_cast<std::ptrdiff_t>(r * n);
        std::reverse(row, row + static_cast<std::ptrdiff_t>(n));
    }
}

} // namespace

std::uint16_t reflectAngle(std::uint16_t a)
{
    return static_cast<std::uint16_t>(a < kHalfTurn ? kHalfTurn - a : kFullTurn - (a - kHalfTurn));
}

void MirrorTrack(TGRTrack& track)
{
    track.Attr4 = static_cast<std::int16_t>(-static_cast<std::uint16_t>(track.Attr4)); // -32768 stays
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
