#include "stroke_layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace mc {

namespace {

std::uint8_t coverage(double c) {
    return static_cast<std::uint8_t>(c <= 0 ? 0 : c >= 1 ? 255 : static_cast<int>(c * 255 + 0.5));
}

// floor(v) as an int within lo..hi (v may be far outside, but is not NaN).
int floorWithin(double v, int lo, int hi) {
    const double c = std::clamp(v, static_cast<double>(lo), static_cast<double>(hi));
    const int whole = static_cast<int>(c); // towards zero
    return whole - (c < whole);
}

} // namespace

StrokeLayer::StrokeLayer(int pictureWidth, int pictureHeight, double width, double outlineWidth)
    : m_width(std::max(pictureWidth, 0)), m_height(std::max(pictureHeight, 0)), m_inner(width / 2),
      m_outer(std::max(width, outlineWidth) / 2),
      m_stroke(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)),
      m_outline(m_stroke.size()), m_wordsAcross((m_width + 63) / 64),
      m_full(static_cast<std::size_t>(m_wordsAcross) *
             static_cast<std::size_t>((m_height + 63) / 64 * 64)),
      m_blockFull(static_cast<std::size_t>(m_wordsAcross) *
                  static_cast<std::size_t>((m_height + 63) / 64)),
      m_blocksFull(static_cast<std::size_t>((m_height + 63) / 64)), m_top(m_height) {
    markEdgesFull();
}

void StrokeLayer::restart(double width, double outlineWidth) {
    // Only the rows touched have any coverage.
    if (m_top <= m_bottom) {
        const auto from = static_cast<std::ptrdiff_t>(m_top) * m_width,
                   to = static_cast<std::ptrdiff_t>(m_bottom + 1) * m_width;
        std::fill(m_stroke.begin() + from, m_stroke.begin() + to, std::uint8_t{0});
        std::fill(m_outline.begin() + from, m_outline.begin() + to, std::uint8_t{0});
        std::fill(m_full.begin() + static_cast<std::ptrdiff_t>(wordOf(m_top, 0)),
                  m_full.begin() + static_cast<std::ptrdiff_t>(wordOf(m_bottom + 1, 0)),
                  std::uint64_t{0});
        std::fill(m_blockFull.begin(), m_blockFull.end(), std::uint64_t{0});
        std::fill(m_blocksFull.begin(), m_blocksFull.end(), std::uint64_t{0});
        markEdgesFull();
    }
    m_inner = width / 2;
    m_outer = std::max(width, outlineWidth) / 2;
    m_stamps.clear();
    m_stampSide = 0;
    m_top = m_height;
    m_bottom = -1;
}

void StrokeLayer::markEdgesFull() {
    m_openBlocks = m_blockFull.size();
    // The columns beyond the picture's right edge in the last word of each row, and the rows
    // below its bottom edge in the last blocks.
    const int paddedHeight = (m_height + 63) / 64 * 64;
    for (int row = 0; row < paddedHeight; ++row)
        for (int col = row < m_height ? m_width : 0; col < m_wordsAcross * 64; ++col)
            markFull(row, col);
}

inline void StrokeLayer::markFull(int row, int col) {
    std::uint64_t& word = m_full[wordOf(row, col)];
    word |= std::uint64_t{1} << (col % 64);
    // Its tile may be full when the 8 pixels of its row in the tile are.
    if ((word >> (col % 64 / 8 * 8) & 0xFF) == 0xFF)
        markTileIfFull(row, col);
}

void StrokeLayer::markTileIfFull(int row, int col) {
    const int shift = col % 64 / 8 * 8, top = row / 8 * 8;
    for (int y = top; y < top + 8; ++y)
        if ((m_full[wordOf(y, col)] >> shift & 0xFF) != 0xFF)
            return;
    std::uint64_t& tiles = m_blockFull[blockOf(row, col)];
    const bool wasFull = tiles == ~std::uint64_t{0};
    tiles |= std::uint64_t{1} << (top % 64 + col % 64 / 8);
    if (wasFull || tiles != ~std::uint64_t{0})
        return;
    --m_openBlocks;
    if (col / 64 < 64)
        m_blocksFull[static_cast<std::size_t>(row / 64)] |= std::uint64_t{1} << (col / 64);
}

inline void StrokeLayer::cover(int row, int col, std::uint8_t outline, std::uint8_t stroke) {
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                          static_cast<std::size_t>(col);
    m_outline[i] = std::max(m_outline[i], outline);
    if (stroke <= m_stroke[i])
        return;
    m_stroke[i] = stroke;
    if (stroke == 255) {
        // Full: the outline is full too, as it reaches further than the stroke.
        m_outline[i] = 255;
        markFull(row, col);
    }
}

void StrokeLayer::line(Point a, Point b) {
    lineWithin(a, b, m_outer + 0.5);
}

template <typename ForEachLine> void StrokeLayer::fullFirst(ForEachLine forEachLine) {
    // Only pixels within m_inner - 0.498 of a line get its full stroke (none if the stroke
    // is thinner than a pixel): those first, so that the whole of each line then has
    // little left to do where lines cross.
    if (2 * m_inner >= 254.5 / 255)
        forEachLine([this](Point a, Point b) { lineWithin(a, b, m_inner - 0.49); });
    forEachLine([this](Point a, Point b) { line(a, b); });
}

namespace {

// The distance of p from the segment from a to b.
double distanceFrom(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

struct Piece {
    Point a, b;
};

// The pieces to draw: those that follow each other along the line (piece i, then piece
// i + 1) joined into one straight piece while every point between lies within the
// tolerance of it; at most kMostJoined at a time, which keeps the test of the points short.
std::vector<Piece> joinedPieces(std::span<const Point> points,
                                std::span<const std::uint32_t> starts, double tolerance) {
    constexpr std::size_t kMostJoined = 32;
    std::vector<Piece> out;
    out.reserve(starts.size());
    const std::size_t n = points.size();
    const auto endOf = [n](std::size_t i) { return std::min(i + 1, n - 1); };
    std::size_t k = 0;
    while (k < starts.size()) {
        const std::size_t first = starts[k];
        if (first >= n) {
            ++k;
            continue;
        }
        // Pieces first .. last are joined so far: from points[first] to points[endOf(last)].
        std::size_t last = first;
        while (k + 1 < starts.size() && starts[k + 1] == last + 1 && last + 2 < n &&
               last + 1 - first < kMostJoined) {
            const Point a = points[first], b = points[last + 2];
            bool close = true;
            for (std::size_t j = first + 1; j <= last + 1 && close; ++j)
                close = distanceFrom(points[j], a, b) <= tolerance;
            if (!close)
                break;
            ++last;
            ++k;
        }
        out.push_back({points[first], points[endOf(last)]});
        ++k;
    }
    return out;
}

} // namespace

void StrokeLayer::pieces(std::span<const Point> points, std::span<const std::uint32_t> starts) {
    const std::vector<Piece> joined = joinedPieces(points, starts, kMergeTolerance);
    fullFirst([&joined](auto draw) {
        for (const Piece& piece : joined)
            draw(piece.a, piece.b);
    });
}

struct StrokeLayer::Line {
    Point a, b;
    double dx, dy;
    double inverseLength2, inverseLength;
    double slope;     // x per row; 0 for a level line
    double halfWidth; // how far along a row from the line through a and b pixels are looked at
    // The same for the 8 rows of a band: the line's x in the middle of the band from row 0,
    // and how far from it.
    double bandX, bandHalfWidth;
};

void StrokeLayer::lineWithin(Point a, Point b, double span) {
    if (m_openBlocks == 0 || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
        !std::isfinite(b.y) || m_width == 0 || m_height == 0)
        return;
    Line line{a, b, b.x - a.x, b.y - a.y, 0, 0, 0, 0, 0, 0};
    const double length2 = line.dx * line.dx + line.dy * line.dy;
    line.inverseLength2 = length2 > 0 ? 1 / length2 : 0;
    line.inverseLength = std::sqrt(line.inverseLength2);
    const bool level = std::abs(line.dy) <= 1e-9;
    line.slope = level ? 0 : line.dx / line.dy;
    // A pixel within `span` of the line lies within span * sqrt(1 + slope^2) along its row
    // from the line through a and b (a little more, for rounding); any column, if level.
    line.halfWidth = level ? std::numeric_limits<double>::infinity()
                           : span * std::sqrt(1 + line.slope * line.slope) + 1e-6;
    line.bandX = a.x + line.slope * (4 - a.y);
    line.bandHalfWidth = line.halfWidth + 3.5 * std::abs(line.slope);
    const double xMin = std::min(a.x, b.x), xMax = std::max(a.x, b.x);
    const int rowFirst = floorWithin(std::min(a.y, b.y) - span, 0, m_height);
    const int rowLast = floorWithin(std::max(a.y, b.y) + span, -1, m_height - 1);
    if (rowFirst > rowLast)
        return;
    m_top = std::min(m_top, rowFirst);
    m_bottom = std::max(m_bottom, rowLast);
    // Blocks of 64 x 64 pixels first: in each band of blocks, the columns within `span` of
    // the segment's part between its first and last row (centres) y0 and y1: where the
    // segment crosses y0 - span and y1 + span (kept to its ends), widened by `span`.
    const double width = m_width;
    for (int blockTop = rowFirst / 64 * 64; blockTop <= rowLast; blockTop += 64) {
        const int firstRow = std::max(blockTop, rowFirst),
                  lastRow = std::min(blockTop + 63, rowLast);
        double x0 = xMin, x1 = xMax;
        if (!level) {
            const double p = a.x + line.slope * (firstRow + 0.5 - span - a.y),
                         q = a.x + line.slope * (lastRow + 0.5 + span - a.y);
            x0 = std::min(std::max(std::min(p, q), xMin), xMax);
            x1 = std::min(std::max(std::max(p, q), xMin), xMax);
        }
        // floor(x0 - span) within 0..width and floor(x1 + span) within -1..width - 1; from
        // values not below 0, truncating rounds down.
        const int first = static_cast<int>(std::min(std::max(x0 - span, 0.0), width));
        const int last = static_cast<int>(std::min(std::max(x1 + span + 1, 0.0), width)) - 1;
        // The tile rows of the block that the rows cover, a byte each.
        const std::uint64_t tileRows = (~std::uint64_t{0} << (firstRow % 64 / 8 * 8)) &
                                       (~std::uint64_t{0} >> (56 - lastRow % 64 / 8 * 8));
        if (first > last)
            continue;
        const auto inBlock = [&](int block) {
            const int left = std::max(64 * block, first), right = std::min(64 * block + 63, last);
            // Passed over if every tile within those rows and columns is full.
            const std::uint64_t tileColumns =
                (0xFFu << (left % 64 / 8)) & (0xFFu >> (7 - right % 64 / 8));
            const std::uint64_t tiles = tileRows & (tileColumns * 0x0101010101010101u);
            if ((m_blockFull[blockOf(blockTop, 64 * block)] & tiles) != tiles)
                lineInBlock(line, block, firstRow, lastRow, left, right);
        };
        if (m_wordsAcross <= 64) {
            // Only the blocks of the band that are not full through and through.
            const int firstBlock = first / 64, lastBlock = last / 64;
            std::uint64_t open = (~std::uint64_t{0} << firstBlock) &
                                 (~std::uint64_t{0} >> (63 - lastBlock)) &
                                 ~m_blocksFull[static_cast<std::size_t>(blockTop / 64)];
            for (; open != 0; open &= open - 1)
                inBlock(std::countr_zero(open));
        } else {
            for (int block = first / 64; block <= last / 64; ++block)
                inBlock(block);
        }
    }
}

void StrokeLayer::lineInBlock(const Line& line, int block, int firstRow, int lastRow, int left,
                              int right) {
    const double reach = m_outer + 0.5; // pixels whose centre lies this close get some coverage
    const double strokeEdge = m_inner + 0.5, strokeMost = 2 * m_inner;
    const Point a = line.a, b = line.b;
    // The bits of columns first..last of the block, 0 <= first <= last <= 63.
    const auto bits = [](int first, int last) {
        return (~std::uint64_t{0} << first) & (~std::uint64_t{0} >> (63 - last));
    };
    const auto wordsAcross = static_cast<std::size_t>(m_wordsAcross);
    const std::uint64_t* words = &m_full[static_cast<std::size_t>(block)];
    const std::uint64_t tilesFull = m_blockFull[blockOf(firstRow, 64 * block)];
    const int blockLeft = 64 * block;
    // Bands 8 rows high with a tile near the line that is not full, and in those, the rows
    // with such pixels.
    for (int band = firstRow / 8 * 8; band <= lastRow; band += 8) {
        const unsigned bandTilesFull = tilesFull >> (band % 64) & 0xFF;
        if (bandTilesFull == 0xFF)
            continue;
        // Within the block's columns, those near the line through a and b in any row of the
        // band.
        const double x = line.bandX + line.slope * band;
        const double lo = std::max(x - line.bandHalfWidth, static_cast<double>(left));
        const double hi = std::min(x + line.bandHalfWidth, static_cast<double>(right));
        if (!(hi >= left && lo < right + 1))
            continue;
        // Both within the block's columns: truncating rounds down.
        const int bandFirst = static_cast<int>(lo) - blockLeft,
                  bandLast = static_cast<int>(hi) - blockLeft;
        const unsigned bandTiles = (0xFFu << (bandFirst >> 3)) & (0xFFu >> (7 - (bandLast >> 3)));
        if ((bandTilesFull & bandTiles) == bandTiles)
            continue;
        const int top = std::max(band, firstRow), bottom = std::min(band + 7, lastRow);
        const std::uint64_t bandBits = bits(bandFirst, bandLast);
        std::uint64_t full = ~std::uint64_t{0};
        for (int y = top; y <= bottom; ++y)
            full &= words[static_cast<std::size_t>(y) * wordsAcross];
        if ((full & bandBits) == bandBits)
            continue;
        for (int y = top; y <= bottom; ++y) {
            const double yc = y + 0.5;
            const double rowX = a.x + line.slope * (yc - a.y) - blockLeft;
            const double rowLo = std::max(rowX - line.halfWidth, static_cast<double>(bandFirst));
            const double rowHi = std::min(rowX + line.halfWidth, static_cast<double>(bandLast));
            if (!(rowHi >= bandFirst && rowLo < bandLast + 1))
                continue;
            std::uint64_t open = ~words[static_cast<std::size_t>(y) * wordsAcross] &
                                 bits(static_cast<int>(rowLo), static_cast<int>(rowHi));
            const double py = yc - a.y;
            for (; open != 0; open &= open - 1) {
                const int col = blockLeft + std::countr_zero(open);
                const double px = col + 0.5 - a.x;
                const double t = (px * line.dx + py * line.dy) * line.inverseLength2;
                double distance;
                if (t > 0 && t < 1) {
                    distance = std::abs(px * line.dy - py * line.dx) * line.inverseLength;
                } else {
                    const Point end = t <= 0 ? a : b;
                    const double ex = col + 0.5 - end.x, ey = yc - end.y;
                    distance = std::sqrt(ex * ex + ey * ey);
                }
                if (distance < reach)
                    cover(y, col, coverage(reach - distance),
                          coverage(std::min(strokeEdge - distance, strokeMost)));
            }
        }
    }
}

bool StrokeLayer::squareFull(int x0, int y0, int side) const {
    // Beyond the padded rows and columns, and above and left of the picture, all is full.
    const int rowEnd = std::min(y0 + side, (m_height + 63) / 64 * 64);
    const int colFirst = std::max(x0, 0), colEnd = std::min(x0 + side, m_wordsAcross * 64);
    if (colFirst >= colEnd)
        return true;
    for (int row = std::max(y0, 0); row < rowEnd; ++row)
        for (int col = colFirst; col < colEnd; col = (col / 64 + 1) * 64) {
            const int last = std::min(colEnd, (col / 64 + 1) * 64) - 1;
            const std::uint64_t bits =
                (~std::uint64_t{0} << (col % 64)) & (~std::uint64_t{0} >> (63 - last % 64));
            if ((m_full[wordOf(row, col)] & bits) != bits)
                return false;
        }
    return true;
}

void StrokeLayer::dot(Point centre) {
    if (m_openBlocks == 0 || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;
    const double reach = m_outer + 0.5;
    if (m_stamps.empty()) {
        m_stampSide = 2 * static_cast<int>(std::ceil(reach)) + 2;
        for (int phase = 0; phase < 16; ++phase) {
            const double cx = m_stampSide / 2 + (phase % 4) / 4.0,
                         cy = m_stampSide / 2 + (phase / 4) / 4.0;
            Stamp stamp;
            for (int y = 0; y < m_stampSide; ++y)
                for (int x = 0; x < m_stampSide; ++x) {
                    const double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    const std::uint8_t outline = coverage(reach - distance);
                    if (outline != 0)
                        stamp.push_back(
                            {x, y, outline,
                             coverage(std::min(m_inner + 0.5 - distance, 2 * m_inner))});
                }
            m_stamps.push_back(std::move(stamp));
        }
    }
    if (centre.x < -m_stampSide || centre.y < -m_stampSide || centre.x > m_width + m_stampSide ||
        centre.y > m_height + m_stampSide)
        return;
    const double fx = std::floor(centre.x), fy = std::floor(centre.y);
    const int phase =
        static_cast<int>((centre.x - fx) * 4) + 4 * static_cast<int>((centre.y - fy) * 4);
    const Stamp& stamp = m_stamps[static_cast<std::size_t>(phase)];
    const int x0 = static_cast<int>(fx) - m_stampSide / 2,
              y0 = static_cast<int>(fy) - m_stampSide / 2;
    if (squareFull(x0, y0, m_stampSide)) // nothing it touches can change
        return;
    m_top = std::min(m_top, std::max(y0, 0));
    m_bottom = std::max(m_bottom, std::min(y0 + m_stampSide, m_height) - 1);
    const bool inside =
        x0 >= 0 && y0 >= 0 && x0 + m_stampSide <= m_width && y0 + m_stampSide <= m_height;
    for (const StampPixel& p : stamp) {
        const int x = x0 + p.x, y = y0 + p.y;
        if (inside || (x >= 0 && y >= 0 && x < m_width && y < m_height))
            cover(y, x, p.outline, p.stroke);
    }
}

void StrokeLayer::paintOnto(Image& image, Rgba colour, Rgba outline) const {
    if (image.width != m_width || image.height != m_height)
        return;
    constexpr unsigned kOpaque = 255 * 255;
    const auto mix = [](std::uint8_t& to, std::uint8_t from, unsigned alpha) {
        to = static_cast<std::uint8_t>((to * (kOpaque - alpha) + from * alpha + kOpaque / 2) /
                                       kOpaque);
    };
    const auto paint = [&colour](std::uint8_t* p) {
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = 255;
    };
    for (int row = m_top; row <= m_bottom; ++row)
        for (int left = 0; left < m_width; left += 64) {
            const std::size_t rowStart =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width);
            const int end = std::min(left + 64, m_width);
            // 64 pixels fully covered (those beyond the edge count as such): the colour alone.
            if (colour.a == 255 && m_full[wordOf(row, left)] == ~std::uint64_t{0}) {
                for (int col = left; col < end; ++col)
                    paint(&image.pixels[4 * (rowStart + static_cast<std::size_t>(col))]);
                continue;
            }
            for (int col = left; col < end; ++col) {
                const std::size_t i = rowStart + static_cast<std::size_t>(col);
                // The outline reaches at least as far as the stroke: no outline, nothing here.
                if (m_outline[i] == 0)
                    continue;
                std::uint8_t* p = &image.pixels[4 * i];
                if (m_stroke[i] == 255 && colour.a == 255) {
                    paint(p);
                    continue;
                }
                for (const auto& [cover, c] :
                     {std::pair{m_outline[i], outline}, std::pair{m_stroke[i], colour}}) {
                    const unsigned alpha = unsigned{cover} * c.a; // 0..255 * 255
                    if (alpha == 0)
                        continue;
                    mix(p[0], c.r, alpha);
                    mix(p[1], c.g, alpha);
                    mix(p[2], c.b, alpha);
                }
                p[3] = 255;
            }
        }
}

} // namespace mc
