#pragma once
// The pixels near a line segment, with their distance from it: the one walk that every
// smooth line and dot is drawn with.

#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace mc {

// Calls visit(col, row, distance) for each pixel of a width x height picture whose centre
// lies closer than `reach` to the segment from a to b. Rows are visited in order; pixels
// outside the picture, and segments with a coordinate that is not finite, are skipped.
template <typename Visit>
void forPixelsNear(Point a, Point b, double reach, int width, int height, Visit&& visit) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double length = std::sqrt(length2);
    const int rowFirst = static_cast<int>(std::max(0.0, std::floor(std::min(a.y, b.y) - reach)));
    const int rowLast =
        static_cast<int>(std::min(height - 1.0, std::floor(std::max(a.y, b.y) + reach)));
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
            static_cast<int>(std::min(width - 1.0, std::floor(std::max(x0, x1) + reach)));
        // Along the row, the position t along the segment and the signed distance from its
        // line both grow linearly; only the round ends need a square root.
        const double py = yc - a.y;
        const double px0 = colFirst + 0.5 - a.x;
        double t = length2 > 0 ? (px0 * dx + py * dy) / length2 : -1;
        const double tStep = length2 > 0 ? dx / length2 : 0;
        double across = length2 > 0 ? (px0 * dy - py * dx) / length : 0;
        const double acrossStep = length2 > 0 ? dy / length : 0;
        for (int col = colFirst; col <= colLast; ++col, t += tStep, across += acrossStep) {
            double distance;
            if (t > 0 && t < 1) {
                distance = std::abs(across);
            } else {
                const Point end = t <= 0 ? a : b;
                const double ex = col + 0.5 - end.x, ey = yc - end.y;
                distance = std::sqrt(ex * ex + ey * ey);
            }
            if (distance < reach)
                visit(col, row, distance);
        }
    }
}

} // namespace mc
