/*
 * Draws shapes by giving each pixel near them a coverage from 0 to 1, worked out from the distance
 * between the pixel's centre and the shape, and mixing the colour in by that share. Lines and
 * discs get their distances from forPixelsNear, polygons measure against their own edges, and
 * boxes use full coverage. Each shape ends in blend, which mixes over what is already there, so
 * later shapes cover earlier ones.
 */
#include "canvas.h"

#include "segment_pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mc {

namespace {

double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Rows (or columns) of pixels that [lo, hi] touches, clipped to 0..limit-1.
void pixelSpan(double lo, double hi, int limit, int& first, int& last) {
    // With a limit of 6, the span 4.2 to 7.9 gives 4 to 5.
    first = static_cast<int>(std::max(0.0, std::floor(lo)));
    last = static_cast<int>(std::min(static_cast<double>(limit - 1), std::floor(hi)));
}

} // namespace

void Canvas::blend(int x, int y, Rgba c, double coverage) {
    // at and set do no bounds check, so pixels off the picture must be dropped here.
    if (!m_image.contains(x, y) || coverage <= 0)
        return;
    const double alpha = coverage * c.a / 255.0;
    if (alpha >= 1) {
        m_image.set(x, y, {c.r, c.g, c.b, 255});
        return;
    }
    const Rgba old = m_image.at(x, y);
    const auto mix = [alpha](std::uint8_t from, std::uint8_t to) {
        // The difference is a signed int, so mixing can also darken: from 200 to 100 at alpha 0.25
        // gives 175.5, stored as 175.
        return static_cast<std::uint8_t>(from + (to - from) * alpha + 0.5); // 0..255: rounded
    };
    m_image.set(x, y, {mix(old.r, c.r), mix(old.g, c.g), mix(old.b, c.b), 255});
}

void Canvas::line(Point a, Point b, double width, Rgba colour) {
    const double r = width / 2;
    // Coverage falls from 1 at r - 0.5 to 0 at r + 0.5, so pixels further away need no visit.
    forPixelsNear(a, b, r + 0.5, m_image.width, m_image.height,
                  [&](int col, int row, double distance) {
                      // Capping by the width keeps hairlines faint: at width 0.4 a pixel right on
                      // the line would otherwise get 0.7 instead of 0.4.
                      blend(col, row, colour, std::min(clamp01(r + 0.5 - distance), width));
                  });
}

void Canvas::disc(Point centre, double radius, Rgba colour) {
    // With both ends in one point only the round ends remain, and they form the disc.
    line(centre, centre, 2 * radius, colour);
}

void Canvas::convexPolygon(std::span<const Point> corners, Rgba colour) {
    if (corners.size() < 3)
        return;
    double area2 = 0, minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point p = corners[i], q = corners[(i + 1) % corners.size()];
        // The shoelace sum gives twice the signed area: corners (0,0), (4,0), (0,3) give 12, and
        // the opposite order gives -12.
        area2 += p.x * q.y - q.x * p.y;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Without a finite area other than zero there is no turning direction, and so no inside.
    if (!std::isfinite(area2) || area2 == 0)
        return;
    const double side = area2 > 0 ? 1 : -1; // inside lies to this side of every edge
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    // Half a pixel more on each side takes in the pixels that the soft edge only partly covers.
    pixelSpan(minY - 0.5, maxY + 0.5, m_image.height, rowFirst, rowLast);
    pixelSpan(minX - 0.5, maxX + 0.5, m_image.width, colFirst, colLast);
    // The edges' lengths, worked out once rather than for every pixel; edges of length 0
    // are left out.
    struct Edge {
        Point p;
        double ex, ey, length;
    };
    constexpr std::size_t kMostOnStack = 16;
    Edge onStack[kMostOnStack];
    std::vector<Edge> onHeap;
    Edge* edges = onStack;
    if (corners.size() > kMostOnStack) {
        onHeap.resize(corners.size());
        edges = onHeap.data();
    }
    std::size_t edgeCount = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point p = corners[i], q = corners[(i + 1) % corners.size()];
        const double ex = q.x - p.x, ey = q.y - p.y;
        const double length = std::hypot(ex, ey);
        // A zero length would be a division by zero in the distance below.
        if (length != 0)
            edges[edgeCount++] = {p, ex, ey, length};
    }
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int col = colFirst; col <= colLast; ++col) {
            // Coverage from the signed distance to the nearest edge.
            double inside = 1e9;
            for (std::size_t i = 0; i < edgeCount; ++i) {
                const Edge& e = edges[i];
                // The cross product over the edge's length is the distance from the edge's line,
                // positive inside. For an edge from (0,0) to (4,0) with side 1, row 2 gives 4 *
                // 2.5 / 4 = 2.5.
                const double d =
                    side * (e.ex * (row + 0.5 - e.p.y) - e.ey * (col + 0.5 - e.p.x)) / e.length;
                inside = std::min(inside, d);
            }
            // A centre right on an edge gets half coverage.
            blend(col, row, colour, clamp01(inside + 0.5));
        }
}

void Canvas::box(int x, int y, int w, int h, Rgba colour) {
    // Clipping before the loops keeps them to visible pixels: x = -2 with w = 5 fills columns 0 to
    // 2. A negative size fills nothing.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_image.width), y1 = std::min(y + h, m_image.height);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            blend(col, row, colour, 1);
}

} // namespace mc
