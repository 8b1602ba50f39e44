/*
 * Derives the meeting test from the shared area; as right and bottom lie one past the last pixel,
 * rectangles that only touch do not intersect.
 */
#include "window/rect.h"

#include <algorithm>
#include <ostream>

namespace mc {

long long overlapArea(const Rect& a, const Rect& b) {
    const long long width = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    // Both signs are tested because two negative differences would multiply to a positive area.
    return width > 0 && height > 0 ? width * height : 0;
}

bool Rect::intersects(const Rect& other) const {
    return overlapArea(*this, other) > 0;
}

bool Rect::contains(const Rect& other) const {
    return other.left >= left && other.top >= top && other.right() <= right() &&
           other.bottom() <= bottom();
}

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << '{' << rect.left << ", " << rect.top << ", " << rect.width << ", " << rect.height
         << '}';
}

} // namespace mc
