#include "stroke_layer.h"

#include "segment_pixels.h"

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
    const double reach = m_outer + 0.5; // pixels whose centre lies this close get some coverage
    forPixelsNear(a, b, reach, m_width, m_height, [&](int col, int row, double distance) {
        m_top = std::min(m_top, row);
        m_bottom = std::max(m_bottom, row);
        const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                              static_cast<std::size_t>(col);
        m_outline[i] = std::max(m_outline[i], coverage(reach - distance));
        m_stroke[i] =
            std::max(m_stroke[i], coverage(std::min(m_inner + 0.5 - distance, 2 * m_inner)));
    });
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
