#pragma once
// A rectangle of pixels: the forms' controls in their client areas, the windows on the
// screen, a picture fitted into its place. Its left and top column and row, and its size.

#include <iosfwd>

namespace mc {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; } // one past the last column
    constexpr int bottom() const { return top + height; }
    // They share at least one pixel.
    bool intersects(const Rect& other) const;
    // `other` lies inside this one (its edges included).
    bool contains(const Rect& other) const;
    constexpr bool operator==(const Rect&) const = default;
};

// The pixels both share; 0 when they do not meet.
long long overlapArea(const Rect& a, const Rect& b);

// GoogleTest prints a rectangle in a failed test's message as "{left, top, width, height}".
void PrintTo(const Rect& rect, std::ostream* out);

} // namespace mc
