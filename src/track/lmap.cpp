#include "lmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace mc {

namespace {

using layout::kGridCells;
using layout::kGridSide;
using layout::kMaxRunLength;

// Moving between stream order and the grid is a transpose with y reversed; tiles of 64 x 64
// keep both sides in the cache.
constexpr std::size_t kTile = 64;

void streamToGrid(ConstCellStream cells, TLMapGrid& grid)
{
    for (std::size_t y0 = 0; y0 < kGridSide; y0 += kTile)
        for (std::size_t x0 = 0; x0 < kGridSide; x0 += kTile)
            for (std::size_t x = x0; x < x0 + kTile; ++x) {
                std::uint8_t* column = grid.data() + kGridSide * x + (kGridSide - 1);
                for (std::size_t y = y0; y < y0 + kTile; ++y)
                    *(column - y) = cells[kGridSide * y + x];
            }
}

void gridToStream(const TLMapGrid& grid, CellStream cells)
{
    for (std::size_t y0 = 0; y0 < kGridSide; y0 += kTile)
        for (std::size_t x0 = 0; x0 < kGridSide; x0 += kTile)
            for (std::size_t y = y0; y < y0 + kTile; ++y) {
                std::uint8_t* row = cells.data() + kGridSide * y;
                for (std::size_t x = x0; x < x0 + kTile; ++x)
                    row[x] = grid[kGridSide * x + (kGridSide - 1 - y)];
            }
}

// Working buffer for the stream order, kept per thread so a batch does not allocate and
// fault in 256 KiB for every track.
CellStream scratchStream()
{
    thread_local std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kGridCells]);
    return CellStream(buffer.get(), kGridCells);
}

// Length of the run of `value` starting at `from`, scanning eight cells at a time.
std::size_t runEnd(const std::uint8_t* cells, std::size_t from, std::uint8_t value)
{
    const std::uint64_t pattern = 0x0101010101010101ULL * value;
    std::size_t i = from;
    while (i + 8 <= kGridCells) {
        std::uint64_t word;
        std::memcpy(&word, cells + i, 8);
        const std::uint64_t diff = word ^ pattern;
        if (diff != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
            else
                return i + static_cast<std::size_t>(std::countl_zero(diff)) / 8;
        }
        i += 8;
    }
    while (i < kGridCells && cells[i] == value)
        ++i;
    return i;
}

} // namespace

void decodeCells(const TRLELMap& items, std::int32_t count, CellStream cells)
{
    std::size_t pos = 0;
    const std::size_t n = count > 0 ? std::min(static_cast<std::size_t>(count), items.size()) : 0;
    for (std::size_t k = 0; k < n && pos < kGridCells; ++k) {
        const std::uint16_t item = items[k];
        const std::size_t length = std::min<std::size_t>(item >> 4, kGridCells - pos);
        std::memset(cells.data() + pos, item & 15, length);
        pos += length;
    }
    std::memset(cells.data() + pos, 0, kGridCells - pos);
}

TRLELMap encodeCells(ConstCellStream cells)
{
    thread_local std::vector<std::uint16_t> scratch;
    scratch.clear();
    std::size_t pos = 0;
    while (pos < kGridCells) {
        const std::uint8_t value = cells[pos];
        const std::size_t end = runEnd(cells.data(), pos + 1, value);
        std::size_t run = end - pos;
        while (run >= kMaxRunLength) {
            scratch.push_back(static_cast<std::uint16_t>(value + 16 * kMaxRunLength));
            run -= kMaxRunLength;
        }
        if (run > 0)
            scratch.push_back(static_cast<std::uint16_t>(value + 16 * run));
        pos = end;
    }
    // Exactly as many items as encoded, no spare capacity.
    return TRLELMap(scratch.begin(), scratch.end());
}

void UnpackLMap(const TRLELMap& items, std::int32_t count, TLMapGrid& grid)
{
    const CellStream cells = scratchStream();
    decodeCells(items, count, cells);
    streamToGrid(cells, grid);
}

void PackLMap(const TLMapGrid& grid, TRLELMap& items, std::int32_t& count)
{
    const CellStream cells = scratchStream();
    gridToStream(grid, cells);
    TRLELMap encoded = encodeCells(cells);
    count = static_cast<std::int32_t>(encoded.size());
    items = std::move(encoded);
}

} // namespace mc
