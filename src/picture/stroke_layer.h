#pragma once
// A batch of strokes (lines with round ends, and dots) with an outline, gathered as coverage
// and laid onto the picture in one go. Each pixel is worked out once a stroke, not blended
// again and again, which keeps tracks with tens of thousands of path points or objects fast;
// and overlapping strokes of one batch do not darken each other's smooth edges.

#include "canvas.h"
#include "image.h"

#include <cstdint>
#include <vector>

namespace mc {

class StrokeLayer {
  public:
    // Strokes `width` pixels wide inside an outline `outlineWidth` pixels wide in all.
    StrokeLayer(int pictureWidth, int pictureHeight, double width, double outlineWidth);

    void line(Point a, Point b);
    // A round dot of the stroke's width, placed to a quarter of a pixel.
    void dot(Point centre);

    // Lays the outlines, then the strokes, onto the picture.
    void paintOnto(Image& image, Rgba colour, Rgba outline) const;

  private:
    int m_width;
    int m_height;
    double m_inner;                     // radius of the stroke
    double m_outer;                     // radius of the outline
    std::vector<std::uint8_t> m_stroke; // coverage 0..255 a pixel
    std::vector<std::uint8_t> m_outline;
    // Coverage of a dot (outline, stroke) for each quarter-pixel offset, made on first use.
    struct Stamp {
        std::vector<std::uint8_t> outline, stroke;
    };
    std::vector<Stamp> m_stamps;
    int m_stampSide = 0;
    int m_top; // rows touched so far, for the final pass
    int m_bottom = -1;
};

} // namespace mc
