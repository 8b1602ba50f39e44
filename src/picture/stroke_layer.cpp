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
    return static_cast<int>(std::clamp(std::floor(v), static_cast<double>(lo), static_cast<double>(hi)));
}

} // namespace

StrokeLayer::StrokeLayer(int pictureWidth, int pictureHeight, double width, double outlineWidth)
    : m_width(std::max(pictureWidth, 0)), m_height(std::max(pictureHeight, 0)), m_inner(width / 2),
      m_outer(std::max(width, outlineWidth) / 2),
      m_stroke(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)),
      m_outline(m_stroke.size()), m_tilesAcross((m_width + 7) / 8),
      m_full(static_cast<std::size_t>(m_tilesAcross) * static_cast<std::size_t>((m_height + 7) / 8)),
      m_top(m_height) {
    // Pixels beyond the picture's edge, in the last tiles, count as full.
    for (int row = 0; row < (m_height + 7) / 8 * 8; ++row)
        for (int col = 0; col < m_tilesAcross * 8; ++col)
            if (row >= m_height || col >= m_width)
                m_full[tileOf(row, col)] |= bitOf(row, col);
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
        m_full[tileOf(row, col)] |= bitOf(row, col);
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
    const bool level = std::abs(dy) <= 1e-9;
    const double inverseDy = level ? 0 : 1 / dy;
    const double strokeEdge = m_inner + 0.5, strokeMost = 2 * m_inner;
    // The columns within `reach` of the segment's part between rows (centres) y0 and y1.
    const auto columns = [&](double y0, double y1, int& first, int& last) {
        double t0 = 0, t1 = 1;
        if (!level) {
            double ta = (y0 - reach - a.y) * inverseDy, tb = (y1 + reach - a.y) * inverseDy;
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(ta, 0.0);
            t1 = std::min(tb, 1.0);
            if (t0 > t1)
                return false;
        }
        const double x0 = a.x + dx * t0, x1 = a.x + dx * t1;
        first = floorWithin(std::min(x0, x1) - reach, 0, m_width);
        last = floorWithin(std::max(x0, x1) + reach, -1, m_width - 1);
        return first <= last;
    };
    const int rowFirst = floorWithin(std::min(a.y, b.y) - reach, 0, m_height);
    const int rowLast = floorWithin(std::max(a.y, b.y) + reach, -1, m_height - 1);
    for (int band = rowFirst / 8 * 8; band <= rowLast; band += 8) {
        const int top = std::max(band, rowFirst), bottom = std::min(band + 7, rowLast);
        int bandFirst = 0, bandLast = 0;
        if (!columns(top + 0.5, bottom + 0.5, bandFirst, bandLast))
            continue;
        const std::size_t tileRow = static_cast<std::size_t>(band / 8) *
                                    static_cast<std::size_t>(m_tilesAcross);
        bool anyOpen = false;
        for (int tile = bandFirst / 8; tile <= bandLast / 8 && !anyOpen; ++tile)
            anyOpen = m_full[tileRow + static_cast<std::size_t>(tile)] != ~std::uint64_t{0};
        if (!anyOpen)
            continue;
        for (int row = top; row <= bottom; ++row) {
            const double yc = row + 0.5;
            int colFirst = 0, colLast = 0;
            if (!columns(yc, yc, colFirst, colLast))
                continue;
            const double py = yc - a.y;
            bool touched = false;
            for (int tile = colFirst / 8; tile <= colLast / 8; ++tile) {
                // The tile's pixels of this row that are not full and lie in the span.
                unsigned open = ~static_cast<unsigned>(
                                    m_full[tileRow + static_cast<std::size_t>(tile)] >>
                                    (8 * (row % 8))) &
                                0xFFu;
                const int first = std::max(colFirst - 8 * tile, 0),
                          last = std::min(colLast - 8 * tile, 7);
                open &= (0xFFu << first) & (0xFFu >> (7 - last));
                for (; open != 0; open &= open - 1) {
                    const int col = 8 * tile + std::countr_zero(open);
                    const double px = col + 0.5 - a.x;
                    const double t = length2 > 0 ? (px * dx + py * dy) * inverseLength2 : -1;
                    double distance;
                    if (t > 0 && t < 1) {
                        distance = std::abs(px * dy - py * dx) * inverseLength;
                    } else {
                        const Point end = t <= 0 ? a : b;
                        const double ex = col + 0.5 - end.x, ey = yc - end.y;
                        distance = std::sqrt(ex * ex + ey * ey);
                    }
                    if (distance >= reach)
                        continue;
                    touched = true;
                    cover(row, col, coverage(reach - distance),
                          coverage(std::min(strokeEdge - distance, strokeMost)));
                }
            }
            if (touched) {
                m_top = std::min(m_top, row);
                m_bottom = std::max(m_bottom, row);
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
                    stamp.outline.push_back(coverage(reach - distance));
                    stamp.stroke.push_back(
                        coverage(std::min(m_inner + 0.5 - distance, 2 * m_inner)));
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
    for (int y = std::max(0, -y0); y < m_stampSide && y0 + y < m_height; ++y) {
        m_top = std::min(m_top, y0 + y);
        m_bottom = std::max(m_bottom, y0 + y);
        for (int x = std::max(0, -x0); x < m_stampSide && x0 + x < m_width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * m_stampSide + x);
            if (stamp.outline[k] != 0)
                cover(y0 + y, x0 + x, stamp.outline[k], stamp.stroke[k]);
        }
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
            if (m_outline[i] == 0 && m_stroke[i] == 0)
                continue;
            std::uint8_t* p = &image.pixels[4 * i];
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
