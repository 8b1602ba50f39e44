#pragma once
// Smooth (anti-aliased) shapes on an Image, in pixel coordinates where pixel (i, j) covers
// [i, i + 1) x [j, j + 1). Everything is clipped to the picture: any coordinate, however far
// outside, is safe.

#include "image.h"

#include <span>

namespace mc {

struct Point {
    double x = 0;
    double y = 0;
};

class Canvas {
  public:
    explicit Canvas(Image& image) : m_image(image) {}

    // A line of the given width with round ends.
    void line(Point a, Point b, double width, Rgba colour);
    void disc(Point centre, double radius, Rgba colour);
    // A convex polygon, corners in either turning direction.
    void convexPolygon(std::span<const Point> corners, Rgba colour);
    // An axis-aligned box of whole pixels, not smoothed.
    void box(int x, int y, int w, int h, Rgba colour);

  private:
    // Mixes `colour` into pixel (x, y) by `coverage` (0..1) times the colour's alpha.
    void blend(int x, int y, Rgba colour, double coverage);

    Image& m_image;
};

} // namespace mc
