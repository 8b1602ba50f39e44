#include "canvas.h"

#include "bitmap_font.h"

#include <algorithm>
#include <cmath>

namespace mc {

namespace {

double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Rows (or columns) of pixels that [lo, hi] touches, clipped to 0..limit-1.
void pixelSpan(double lo, double hi, int limit, int& first, int& last) {
    first = static_cast<int>(std::max(0.0, std::floor(lo)));
    last = static_cast<int>(std::min(static_cast<double>(limit - 1), std::floor(hi)));
}

} // namespace

void Canvas::blend(int x, int y, Rgba c, double coverage) {
    if (!m_image.contains(x, y) || coverage <= 0)
        return;
    const double alpha = coverage * c.a / 255.0;
    if (alpha >= 1) {
        m_image.set(x, y, {c.r, c.g, c.b, 255});
        return;
    }
    const Rgba old = m_image.at(x, y);
    const auto mix = [alpha](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * alpha));
    };
    m_image.set(x, y, {mix(old.r, c.r), mix(old.g, c.g), mix(old.b, c.b), 255});
}

void Canvas::line(Point a, Point b, double width, Rgba colour) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    const double r = width / 2;
    const double reach = r + 0.5; // pixels whose centre lies this close get some coverage
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    int rowFirst = 0, rowLast = 0;
    pixelSpan(std::min(a.y, b.y) - reach, std::max(a.y, b.y) + reach, m_image.height, rowFirst,
              rowLast);
    for (int row = rowFirst; row <= rowLast; ++row) {
        const double yc = row + 0.5;
        // The part of the segment within `reach` of this row, as an interval of t.
        double t0 = 0, t1 = 1;
        if (std::abs(dy) > 1e-9) {
            t0 = (yc - reach - a.y) / dy;
            t1 = (yc + reach - a.y) / dy;
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            if (t0 > t1)
                continue;
        }
        const double x0 = a.x + dx * t0, x1 = a.x + dx * t1;
        int colFirst = 0, colLast = 0;
        pixelSpan(std::min(x0, x1) - reach, std::max(x0, x1) + reach, m_image.width, colFirst,
                  colLast);
        for (int col = colFirst; col <= colLast; ++col) {
            const double px = col + 0.5 - a.x, py = yc - a.y;
            const double t = length2 > 0 ? clamp01((px * dx + py * dy) / length2) : 0;
            const double ex = px - t * dx, ey = py - t * dy;
            const double distance2 = ex * ex + ey * ey;
            if (distance2 >= reach * reach)
                continue;
            const double coverage = distance2 <= (r - 0.5) * (r - 0.5) && r >= 0.5
                                        ? 1.0
                                        : clamp01(reach - std::sqrt(distance2));
            blend(col, row, colour, std::min(coverage, width));
        }
    }
}

void Canvas::disc(Point centre, double radius, Rgba colour) {
    line(centre, centre, 2 * radius, colour);
}

void Canvas::convexPolygon(std::span<const Point> corners, Rgba colour) {
    if (corners.size() < 3)
        return;
    double area2 = 0, minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point p = corners[i], q = corners[(i + 1) % corners.size()];
        area2 += p.x * q.y - q.x * p.y;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (!std::isfinite(area2) || area2 == 0)
        return;
    const double side = area2 > 0 ? 1 : -1; // inside lies to this side of every edge
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    pixelSpan(minY - 0.5, maxY + 0.5, m_image.height, rowFirst, rowLast);
    pixelSpan(minX - 0.5, maxX + 0.5, m_image.width, colFirst, colLast);
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int col = colFirst; col <= colLast; ++col) {
            // Coverage from the signed distance to the nearest edge.
            double inside = 1e9;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const Point p = corners[i], q = corners[(i + 1) % corners.size()];
                const double ex = q.x - p.x, ey = q.y - p.y;
                const double length = std::hypot(ex, ey);
                if (length == 0)
                    continue;
                const double d = side * (ex * (row + 0.5 - p.y) - ey * (col + 0.5 - p.x)) / length;
                inside = std::min(inside, d);
            }
            blend(col, row, colour, clamp01(inside + 0.5));
        }
}

void Canvas::box(int x, int y, int w, int h, Rgba colour) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_image.width), y1 = std::min(y + h, m_image.height);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            blend(col, row, colour, 1);
}

void Canvas::text(int x, int y, std::string_view text, int scale, Rgba colour) {
    for (const char c : text) {
        const auto rows = font::glyph(c);
        for (int row = 0; row < font::kGlyphHeight; ++row)
            for (int col = 0; col < font::kGlyphWidth; ++col)
                if (rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                    box(x + col * scale, y + row * scale, scale, scale, colour);
        x += font::kAdvance * scale;
    }
}

int Canvas::textWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : (static_cast<int>(text.size()) * font::kAdvance - 1) * scale;
}

} // namespace mc
