#include "stroke_layer.h"

#include <algorithm>
#include <bit>
#include <cmath>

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
      m_outline(m_stroke.size()), m_tilesAcross((m_width + 7) / 8),
      m_full(static_cast<std::size_t>(m_tilesAcross) *
             static_cast<std::size_t>((m_height + 7) / 8)),
      m_blocksAcross((m_width + 63) / 64),
      m_blockFull(static_cast<std::size_t>(m_blocksAcross) *
                  static_cast<std::size_t>((m_height + 63) / 64)),
      m_top(m_height) {
    // Tiles beyond the picture's edge, in the last blocks, count as full.
    const int tilesDown = (m_height + 7) / 8;
    for (int by = 0; by < (m_height + 63) / 64; ++by)
        for (int bx = 0; bx < m_blocksAcross; ++bx)
            m_blockFull[static_cast<std::size_t>(by * m_blocksAcross + bx)] =
                64 - (std::min(8, m_tilesAcross - 8 * bx) * std::min(8, tilesDown - 8 * by));
    // Pixels beyond the picture's edge, in the last tiles, count as full.
    for (int row = 0; row < (m_height + 7) / 8 * 8; ++row)
        for (int col = row < m_height ? m_width : 0; col < m_tilesAcross * 8; ++col)
            markFull(row, col);
}

void StrokeLayer::markFull(int row, int col) {
    std::uint64_t& tile = m_full[tileOf(row, col)];
    if (tile == ~std::uint64_t{0})
        return;
    tile |= bitOf(row, col);
    if (tile == ~std::uint64_t{0})
        ++m_blockFull[static_cast<std::size_t>(row / 64 * m_blocksAcross + col / 64)];
}

void StrokeLayer::cover(int row, int col, std::uint8_t outline, std::uint8_t stroke) {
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
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        m_width == 0 || m_height == 0)
        return;
    const double reach = m_outer + 0.5; // pixels whose centre lies this close get some coverage
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double inverseLength2 = length2 > 0 ? 1 / length2 : 0;
    const double inverseLength = std::sqrt(inverseLength2);
    const double strokeEdge = m_inner + 0.5, strokeMost = 2 * m_inner;
    const double xMin = std::min(a.x, b.x), xMax = std::max(a.x, b.x);
    // The columns within `reach` of the segment's part between rows (centres) y0 and y1, for
    // y0 <= y1 within the segment's rows: where the segment crosses y0 - reach and y1 + reach
    // (kept to its ends), widened by `reach`.
    const bool level = std::abs(dy) <= 1e-9;
    const double slope = level ? 0 : dx / dy; // x per row
    const auto columns = [&](double y0, double y1, int& first, int& last) {
        double x0 = xMin, x1 = xMax;
        if (!level) {
            x0 = std::clamp(a.x + slope * (y0 - reach - a.y), xMin, xMax);
            x1 = std::clamp(a.x + slope * (y1 + reach - a.y), xMin, xMax);
            if (x0 > x1)
                std::swap(x0, x1);
        }
        first = floorWithin(x0 - reach, 0, m_width);
        last = floorWithin(x1 + reach, -1, m_width - 1);
        return first <= last;
    };
    const int rowFirst = floorWithin(std::min(a.y, b.y) - reach, 0, m_height);
    const int rowLast = floorWithin(std::max(a.y, b.y) + reach, -1, m_height - 1);
    if (rowFirst > rowLast)
        return;
    m_top = std::min(m_top, rowFirst);
    m_bottom = std::max(m_bottom, rowLast);
    // The open pixels of one row between two columns.
    const auto row = [&](int y, int left, int right) {
        const double yc = y + 0.5;
        int colFirst = 0, colLast = 0;
        if (!columns(yc, yc, colFirst, colLast))
            return;
        colFirst = std::max(colFirst, left);
        colLast = std::min(colLast, right);
        const double py = yc - a.y;
        const std::size_t tileRow =
            static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(m_tilesAcross);
        for (int tile = colFirst / 8; tile <= colLast / 8; ++tile) {
            // The tile's pixels of this row that are not full and lie in the span.
            unsigned open = ~static_cast<unsigned>(
                                m_full[tileRow + static_cast<std::size_t>(tile)] >> (8 * (y % 8))) &
                            0xFFu;
            const int first = std::max(colFirst - 8 * tile, 0),
                      last = std::min(colLast - 8 * tile, 7);
            open &= (0xFFu << first) & (0xFFu >> (7 - last));
            for (; open != 0; open &= open - 1) {
                const int col = 8 * tile + std::countr_zero(open);
                const double px = col + 0.5 - a.x;
                const double t = (px * dx + py * dy) * inverseLength2;
                double distance;
                if (t > 0 && t < 1) {
                    distance = std::abs(px * dy - py * dx) * inverseLength;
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
    };
    // Blocks of 64 x 64 pixels first, then bands of tiles 8 pixels high within each open
    // block, then the rows of bands with an open tile.
    for (int blockTop = rowFirst / 64 * 64; blockTop <= rowLast; blockTop += 64) {
        const int blockFirstRow = std::max(blockTop, rowFirst),
                  blockLastRow = std::min(blockTop + 63, rowLast);
        int blockFirstCol = 0, blockLastCol = 0;
        if (!columns(blockFirstRow + 0.5, blockLastRow + 0.5, blockFirstCol, blockLastCol))
            continue;
        for (int block = blockFirstCol / 64; block <= blockLastCol / 64; ++block) {
            if (m_blockFull[static_cast<std::size_t>(blockTop / 64 * m_blocksAcross + block)] == 64)
                continue;
            const int left = std::max(64 * block, blockFirstCol),
                      right = std::min(64 * block + 63, blockLastCol);
            for (int band = blockFirstRow / 8 * 8; band <= blockLastRow; band += 8) {
                const int top = std::max(band, blockFirstRow),
                          bottom = std::min(band + 7, blockLastRow);
                int bandFirst = 0, bandLast = 0;
                if (!columns(top + 0.5, bottom + 0.5, bandFirst, bandLast))
                    continue;
                bandFirst = std::max(bandFirst, left);
                bandLast = std::min(bandLast, right);
                const std::size_t tileRow =
                    static_cast<std::size_t>(band / 8) * static_cast<std::size_t>(m_tilesAcross);
                bool open = false;
                for (int tile = bandFirst / 8; tile <= bandLast / 8 && !open; ++tile)
                    open = m_full[tileRow + static_cast<std::size_t>(tile)] != ~std::uint64_t{0};
                if (open)
                    for (int y = top; y <= bottom; ++y)
                        row(y, left, right);
            }
        }
    }
}

void StrokeLayer::dot(Point centre) {
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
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
    for (int row = m_top; row <= m_bottom; ++row)
        for (int col = 0; col < m_width; ++col) {
            const std::size_t i =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                static_cast<std::size_t>(col);
            // The outline reaches at least as far as the stroke: no outline, nothing here.
            if (m_outline[i] == 0)
                continue;
            std::uint8_t* p = &image.pixels[4 * i];
            if (m_stroke[i] == 255 && colour.a == 255) {
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = 255;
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

} // namespace mc
