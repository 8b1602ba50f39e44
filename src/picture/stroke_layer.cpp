#include "stroke_layer.h"

#include <algorithm>
#include <cmath>

namespace mc {

namespace {

std::uint8_t coverage(double c) {
    return static_cast<std::uint8_t>(c <= 0 ? 0 : c >= 1 ? 255 : std::lround(c * 255));
}

} // namespace

StrokeLayer::StrokeLayer(int pictureWidth, int pictureHeight, double width, double outlineWidth)
    : m_width(std::max(pictureWidth, 0)), m_height(std::max(pictureHeight, 0)), m_inner(width / 2),
      m_outer(std::max(width, outlineWidth) / 2),
      m_stroke(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)),
      m_outline(m_stroke.size()), m_top(m_height) {}

void StrokeLayer::line(Point a, Point b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    const double reach = m_outer + 0.5; // pixels whose centre lies this close get some coverage
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const int rowFirst = static_cast<int>(std::max(0.0, std::floor(std::min(a.y, b.y) - reach)));
    const int rowLast =
        static_cast<int>(std::min(m_height - 1.0, std::floor(std::max(a.y, b.y) + reach)));
    for (int row = rowFirst; row <= rowLast; ++row) {
        const double yc = row + 0.5;
        // The part of the segment within `reach` of this row, as an interval of t.
        double t0 = 0, t1 = 1;
        if (std::abs(dy) > 1e-9) {
            double ta = (yc - reach - a.y) / dy, tb = (yc + reach - a.y) / dy;
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(ta, 0.0);
            t1 = std::min(tb, 1.0);
            if (t0 > t1)
                continue;
        }
        const double x0 = a.x + dx * t0, x1 = a.x + dx * t1;
        const int colFirst = static_cast<int>(std::max(0.0, std::floor(std::min(x0, x1) - reach)));
        const int colLast =
            static_cast<int>(std::min(m_width - 1.0, std::floor(std::max(x0, x1) + reach)));
        if (colFirst > colLast)
            continue;
        m_top = std::min(m_top, row);
        m_bottom = std::max(m_bottom, row);
        const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width);
        // Along the row, the position t along the segment and the signed distance from its
        // line both grow linearly; only the round ends need a square root.
        const double py = yc - a.y;
        const double px0 = colFirst + 0.5 - a.x;
        const double length = std::sqrt(length2);
        double t = length2 > 0 ? (px0 * dx + py * dy) / length2 : -1;
        const double tStep = length2 > 0 ? dx / length2 : 0;
        double across = length2 > 0 ? (px0 * dy - py * dx) / length : 0;
        const double acrossStep = length2 > 0 ? dy / length : 0;
        for (int col = colFirst; col <= colLast; ++col, t += tStep, across += acrossStep) {
            const std::size_t i = base + static_cast<std::size_t>(col);
            if (m_stroke[i] == 255)
                continue; // nothing to add
            double distance;
            if (t > 0 && t < 1) {
                distance = std::abs(across);
            } else {
                const Point end = t <= 0 ? a : b;
                const double ex = col + 0.5 - end.x, ey = yc - end.y;
                distance = std::sqrt(ex * ex + ey * ey);
            }
            if (distance >= reach)
                continue;
            m_outline[i] = std::max(m_outline[i], coverage(reach - distance));
            m_stroke[i] =
                std::max(m_stroke[i], coverage(std::min(m_inner + 0.5 - distance, 2 * m_inner)));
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
            const std::size_t i =
                static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(m_width) +
                static_cast<std::size_t>(x0 + x);
            const std::size_t k = static_cast<std::size_t>(y * m_stampSide + x);
            m_outline[i] = std::max(m_outline[i], stamp.outline[k]);
            m_stroke[i] = std::max(m_stroke[i], stamp.stroke[k]);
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
