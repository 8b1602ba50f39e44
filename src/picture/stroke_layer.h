#pragma once
// A batch of strokes (lines with round ends, and dots) with an outline, gathered as coverage
// and laid onto the picture in one go. Each pixel is worked out once a stroke, not blended
// again and again, which keeps tracks with tens of thousands of path points or objects fast;
// and overlapping strokes of one batch do not darken each other's smooth edges.
//
// A pixel that a stroke covers fully cannot change any more, whatever comes after: such
// pixels, and tiles made only of them, are skipped, so that a line drawn over a part already
// full costs next to nothing.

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
    // Raises the coverage of a pixel to at least the given values.
    void cover(int row, int col, std::uint8_t outline, std::uint8_t stroke);
    void markFull(int row, int col);
    std::size_t tileOf(int row, int col) const {
        return static_cast<std::size_t>(row / 8) * static_cast<std::size_t>(m_tilesAcross) +
               static_cast<std::size_t>(col / 8);
    }
    static std::uint64_t bitOf(int row, int col) {
        return std::uint64_t{1} << (8 * (row % 8) + col % 8);
    }

    int m_width;
    int m_height;
    double m_inner;                     // radius of the stroke
    double m_outer;                     // radius of the outline
    std::vector<std::uint8_t> m_stroke; // coverage 0..255 a pixel
    std::vector<std::uint8_t> m_outline;
    // Pixels whose stroke (and so outline) coverage is 255, one bit each, in tiles of 8 x 8
    // pixels, a word a tile (bit 8 * row + column within the tile), tile rows after another.
    int m_tilesAcross;
    std::vector<std::uint64_t> m_full;
    // For each block of 8 x 8 tiles, how many of its tiles are full.
    int m_blocksAcross;
    std::vector<int> m_blockFull;
    // Coverage of a dot (outline, stroke) for each quarter-pixel offset, made on first use:
    // the pixels it touches, from the top left of a square m_stampSide pixels wide.
    struct StampPixel {
        int x, y;
        std::uint8_t outline, stroke;
    };
    using Stamp = std::vector<StampPixel>;
    std::vector<Stamp> m_stamps;
    int m_stampSide = 0;
    int m_top; // rows touched so far, for the final pass
    int m_bottom = -1;
};

} // namespace mc
