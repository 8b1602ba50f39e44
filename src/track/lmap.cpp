#include "lmap.h"

#include "byte_swap.h"
#include "spare_buffers.h"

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

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, 8);
}

// Byte k of a word is the byte at address p + k, whatever the host's byte order.
std::uint64_t loadCells(const std::uint8_t* p) {
    const std::uint64_t v = load64(p);
    if constexpr (std::endian::native == std::endian::big)
        return byteSwap64(v);
    else
        return v;
}

void storeCells(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = byteSwap64(v);
    store64(p, v);
}

// Transposes an 8 x 8 block of bytes held as eight words (byte k of word j is cell k of row
// j): afterwards byte k of word j is cell j of row k.
void transpose8x8(std::uint64_t (&r)[8]) {
    const auto exchange = [&r](int a, int b, unsigned bytes, std::uint64_t mask) {
        const std::uint64_t t = ((r[a] >> (8 * bytes)) ^ r[b]) & mask;
        r[b] ^= t;
        r[a] ^= t << (8 * bytes);
    };
    for (int i = 0; i < 4; ++i)
        exchange(i, i + 4, 4, 0x00000000FFFFFFFFULL);
    for (int i : {0, 1, 4, 5})
        exchange(i, i + 2, 2, 0x0000FFFF0000FFFFULL);
    for (int i : {0, 2, 4, 6})
        exchange(i, i + 1, 1, 0x00FF00FF00FF00FFULL);
}

// Moving between stream order and the grid is a transpose with y reversed, done in blocks of
// 8 x 8 cells: eight rows of the stream become eight reversed pieces of x blocks.

// Calls visit(x0, y0) for every block of 8 x 8 cells, tile by tile (64 x 64 cells), so both
// sides of a transpose stay in the cache.
template <typename Visit> void forEachBlock(Visit visit) {
    constexpr std::size_t kTile = 64;
    for (std::size_t ty = 0; ty < kGridSide; ty += kTile)
        for (std::size_t tx = 0; tx < kGridSide; tx += kTile)
            for (std::size_t y0 = ty; y0 < ty + kTile; y0 += 8)
                for (std::size_t x0 = tx; x0 < tx + kTile; x0 += 8)
                    visit(x0, y0);
}

// Where the grid keeps cells (x, y0 .. y0 + 7): eight bytes, y descending.
std::size_t gridPiece(std::size_t x, std::size_t y0) {
    return kGridSide * x + (kGridSide - 8 - y0);
}

void streamToGrid(ConstCellStream cells, TLMapGrid& grid) {
    forEachBlock([&](std::size_t x0, std::size_t y0) {
        std::uint64_t r[8];
        for (std::size_t k = 0; k < 8; ++k)
            r[k] = loadCells(cells.data() + kGridSide * (y0 + k) + x0);
        transpose8x8(r);
        // Word j now holds cells (x0 + j, y0 .. y0 + 7), y ascending.
        for (std::size_t j = 0; j < 8; ++j)
            storeCells(grid.data() + gridPiece(x0 + j, y0), byteSwap64(r[j]));
    });
}

void gridToStream(const TLMapGrid& grid, CellStream cells) {
    forEachBlock([&](std::size_t x0, std::size_t y0) {
        std::uint64_t r[8];
        for (std::size_t j = 0; j < 8; ++j)
            r[j] = byteSwap64(loadCells(grid.data() + gridPiece(x0 + j, y0)));
        transpose8x8(r);
        for (std::size_t k = 0; k < 8; ++k)
            storeCells(cells.data() + kGridSide * (y0 + k) + x0, r[k]);
    });
}

// Working buffers lent for one call and given back for the next (spare_buffers.h), so a batch
// does not allocate and fault in 256 KiB (and up to 512 KiB of items) for every track.
constexpr std::size_t kSlack = 16; // short runs are stored as one 16-byte write

struct PaddedCells {
    std::uint8_t cells[kGridCells + kSlack];
};
struct ItemRoom { // room for the most items a map can need: every item covers a cell
    std::uint16_t items[kGridCells];
};

// A buffer from `spares` (a new one, its contents undefined, when none is spare), given back
// when the lender ends.
template <typename Buffer> class Lent {
  public:
    explicit Lent(SpareBuffers<std::unique_ptr<Buffer>>& spares)
        : m_spares(spares), m_buffer(spares.take()) {
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<Buffer>();
    }
    ~Lent() { m_spares.give(std::move(m_buffer)); }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    Buffer* operator->() const { return m_buffer.get(); }

  private:
    SpareBuffers<std::unique_ptr<Buffer>>& m_spares;
    std::unique_ptr<Buffer> m_buffer;
};

SpareBuffers<std::unique_ptr<PaddedCells>>& paddedCellSpares() {
    static SpareBuffers<std::unique_ptr<PaddedCells>> spares;
    return spares;
}

SpareBuffers<std::unique_ptr<ItemRoom>>& itemRoomSpares() {
    static SpareBuffers<std::unique_ptr<ItemRoom>> spares;
    return spares;
}

// High bit of each byte of the result set where the byte of `x` is not zero.
std::uint64_t nonZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return (((x & low7) + low7) | x) & ~low7;
}

// Writes the items of a run of `length` cells: pieces of 4095, the remainder last. Returns
// the position after them.
std::uint16_t* appendRun(std::uint16_t* out, std::uint8_t value, std::size_t length) {
    while (length > kMaxRunLength) {
        *out++ = static_cast<std::uint16_t>(value + 16 * kMaxRunLength);
        length -= kMaxRunLength;
    }
    *out++ = static_cast<std::uint16_t>(value + 16 * length);
    return out;
}

// Joins runs handed over in stream order into maximal runs and writes their items.
class RunJoiner {
  public:
    explicit RunJoiner(std::uint16_t* out) : m_out(out) {}
    void add(std::uint8_t value, std::size_t length) {
        if (length == 0)
            return;
        if (m_length != 0 && value == m_value) {
            m_length += length;
            return;
        }
        close();
        m_value = value;
        m_length = length;
    }
    void addItem(std::uint16_t item) { add(static_cast<std::uint8_t>(item & 15u), item >> 4); }
    // Writes the run in progress; returns the end of the items.
    std::uint16_t* close() {
        if (m_length != 0)
            m_out = appendRun(m_out, m_value, m_length);
        m_length = 0;
        return m_out;
    }
    // Goes on after items written past close() by the caller, up to `out`.
    void continueAt(std::uint16_t* out) { m_out = out; }

  private:
    std::uint16_t* m_out;
    std::uint8_t m_value = 0;
    std::size_t m_length = 0;
};

// The run lengths of four items, one in each 16-bit lane.
std::uint64_t lengthsOfFour(const std::uint16_t* items) {
    return (load64(reinterpret_cast<const std::uint8_t*>(items)) >> 4) & 0x0FFF0FFF0FFF0FFFULL;
}

// The sum of the four lanes; it must stay below 65536, which the lengths of 16 items do.
std::size_t sumOfLanes(std::uint64_t lanes) {
    // Each partial sum stays below 65536, so no lane carries into the next.
    return static_cast<std::size_t>((lanes * 0x0001000100010001ULL) >> 48);
}

// True when the items, taken as they stand, are already the canonical coding of their
// cells inside one row: none of length 0 and no two neighbours of the same value (a row is
// shorter than the longest item, so none is cut).
bool canonicalInsideRow(const std::uint16_t* items, std::size_t n) {
    if (n == 0)
        return true;
    // 16-bit flags, so the loop runs on eight items at a time where the compiler can.
    std::uint16_t bad = items[n - 1] < 16;
    for (std::size_t i = 0; i + 1 < n; ++i)
        bad |=
            static_cast<std::uint16_t>((items[i] < 16) | (((items[i] ^ items[i + 1]) & 15u) == 0));
    return bad == 0;
}

// Decodes into `out`, which has kSlack bytes of room past the map: a short run is stored with
// one write that may run past its end.
void decodeIntoPadded(const TRLELMap& items, std::int32_t count, std::uint8_t* const out) {
    std::size_t pos = 0;
    const std::size_t n = count > 0 ? std::min(static_cast<std::size_t>(count), items.size()) : 0;
    for (std::size_t k = 0; k < n && pos < kGridCells; ++k) {
        const std::uint16_t item = items[k];
        const std::size_t length = item >> 4;
        const std::uint64_t fill = 0x0101010101010101ULL * (item & 15u);
        if (length <= kSlack) {
            store64(out + pos, fill);
            store64(out + pos + 8, fill);
        } else {
            std::memset(out + pos, item & 15, std::min(length, kGridCells - pos));
        }
        pos += length;
    }
    pos = std::min(pos, kGridCells); // cells beyond the map are dropped
    std::memset(out + pos, 0, kGridCells - pos);
}

} // namespace

void decodeCells(const TRLELMap& items, std::int32_t count, CellStream cells) {
    // Decoded into a padded buffer, then copied out.
    const Lent<PaddedCells> padded(paddedCellSpares());
    decodeIntoPadded(items, count, padded->cells);
    std::memcpy(cells.data(), padded->cells, kGridCells);
}

TRLELMap encodeCells(ConstCellStream cells) {
    const Lent<ItemRoom> room(itemRoomSpares());
    std::uint16_t* const first = room->items;
    std::uint16_t* out = first;
    const std::uint8_t* p = cells.data();
    // A run ends wherever a cell differs from the one before it; eight cells are compared at
    // a time and each difference found closes a run.
    std::size_t runStart = 0;
    std::size_t i = 1;
    for (; i + 8 <= kGridCells; i += 8) {
        std::uint64_t boundaries = nonZeroBytes(loadCells(p + i) ^ loadCells(p + i - 1));
        while (boundaries != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(boundaries)) / 8;
            out = appendRun(out, p[runStart], at - runStart);
            runStart = at;
            boundaries &= boundaries - 1;
        }
    }
    for (; i < kGridCells; ++i)
        if (p[i] != p[i - 1]) {
            out = appendRun(out, p[runStart], i - runStart);
            runStart = i;
        }
    out = appendRun(out, p[runStart], kGridCells - runStart);
    // Exactly as many items as encoded, no spare capacity.
    return TRLELMap(first, out);
}

TRLELMap mirrorLMap(const TRLELMap& items, std::int32_t count) {
    // Row by row (512 cells of one y). A row holds the rest of an item begun in the rows
    // before (the head), the items wholly inside it, and the start of an item that goes on
    // into the next row (the tail). Mirrored, the row is these pieces in reverse order,
    // joined with their neighbours. The decoder's rules hold: items of length 0 cover
    // nothing, cells beyond the map are dropped, cells no item covers are 0.
    const std::size_t n = count > 0 ? std::min(static_cast<std::size_t>(count), items.size()) : 0;
    const std::uint16_t* const in = items.data();
    const Lent<ItemRoom> room(itemRoomSpares());
    std::uint16_t* const first = room->items;
    RunJoiner joined(first);
    std::size_t k = 0;      // next item
    std::size_t left = 0;   // cells of the item before k not yet placed
    std::uint8_t value = 0; // that item's value
    // Whether the last row held sixteen items or more: a typical map's rows hold a few, and
    // trying sixteen at a time there costs more than it saves.
    bool wide = true;
    for (std::size_t y = 0; y < kGridSide; ++y) {
        if (left >= kGridSide) {
            // One item covers this row and maybe more: all of them at once, each the same
            // mirrored.
            const std::size_t rows = std::min(left / kGridSide, kGridSide - y);
            joined.add(value, rows * kGridSide);
            left -= rows * kGridSide;
            y += rows - 1;
            continue;
        }
        const std::uint8_t headValue = value;
        const std::size_t head = left;
        std::size_t filled = head;
        // The items wholly inside the row: sixteen (where the row before held as many), then
        // four at a time while they fit, then one by one.
        const std::size_t inner = k;
        while (wide && k + 16 <= n) {
            const std::size_t sixteen =
                sumOfLanes(lengthsOfFour(in + k) + lengthsOfFour(in + k + 4) +
                           lengthsOfFour(in + k + 8) + lengthsOfFour(in + k + 12));
            if (filled + sixteen > kGridSide)
                break;
            filled += sixteen;
            k += 16;
        }
        while (k + 4 <= n) {
            const std::size_t four = sumOfLanes(lengthsOfFour(in + k));
            if (filled + four > kGridSide)
                break;
            filled += four;
            k += 4;
        }
        while (k < n && filled + (in[k] >> 4) <= kGridSide) {
            filled += in[k] >> 4;
            ++k;
        }
        const std::uint16_t* const row = in + inner;
        const std::size_t m = k - inner;
        wide = m >= 16;
        // The tail comes first in the mirrored row.
        left = 0;
        if (filled < kGridSide) {
            if (k < n) {
                value = static_cast<std::uint8_t>(in[k] & 15u);
                left = (in[k] >> 4) - (kGridSide - filled);
                ++k;
            } else { // the items are used up: the rest of the map is 0
                value = 0;
            }
            joined.add(value, kGridSide - filled);
        }
        if (m >= 3 && canonicalInsideRow(row, m)) {
            // Between the first and the last, the reversed items are the mirrored row's
            // coding as they stand: each differs in value from both neighbours.
            joined.addItem(row[m - 1]);
            std::uint16_t* const out = joined.close();
            std::reverse_copy(row + 1, row + m - 1, out);
            joined.continueAt(out + (m - 2));
            joined.addItem(row[0]);
        } else {
            for (std::size_t j = m; j > 0; --j)
                joined.addItem(row[j - 1]);
        }
        joined.add(headValue, head);
    }
    return TRLELMap(first, joined.close());
}

void UnpackLMap(const TRLELMap& items, std::int32_t count, TLMapGrid& grid) {
    const Lent<PaddedCells> padded(paddedCellSpares());
    decodeIntoPadded(items, count, padded->cells);
    streamToGrid(CellStream(padded->cells, kGridCells), grid);
}

void PackLMap(const TLMapGrid& grid, TRLELMap& items, std::int32_t& count) {
    const Lent<PaddedCells> padded(paddedCellSpares());
    const CellStream cells(padded->cells, kGridCells);
    gridToStream(grid, cells);
    TRLELMap encoded = encodeCells(cells);
    count = static_cast<std::int32_t>(encoded.size());
    items = std::move(encoded);
}

std::uint64_t cellMapCoverage(const TRLELMap& items, std::int32_t count) {
    const std::size_t n = count <= 0 ? 0 : std::min(items.size(), static_cast<std::size_t>(count));
    std::uint64_t cells = 0;
    for (std::size_t i = 0; i < n; ++i)
        cells += items[i] >> 4;
    return cells;
}

} // namespace mc
