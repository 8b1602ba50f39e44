#pragma once
// A batch of strokes (lines with round ends, and dots) with an outline, gathered as coverage
// and laid onto the picture in one go. Each pixel is worked out once a stroke, not blended
// again and again, which keeps tracks with tens of thousands of path points or objects fast;
// and overlapping strokes of one batch do not darken each other's smooth edges.
//
// A pixel that a stroke covers fully cannot change any more, whatever comes after: such
// pixels, and tiles and blocks made only of them, are skipped, so that a line drawn over a
// part already full costs next to nothing.

#include "canvas.h"
#include "image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mc {

class StrokeLayer {
  public:
    static constexpr double kMergeTolerance = 0.05;

    // Strokes `width` pixels wide inside an outline `outlineWidth` pixels wide in all.
    StrokeLayer(int pictureWidth, int pictureHeight, double width, double outlineWidth);

    void line(Point a, Point b);
    // The same as line() for pieces of the line through `points`: from each point numbered in
    // `starts` to the next point (the last point alone, as a dot). Faster than line() for
    // each where many pieces cross: the pixels they cover fully are laid first, and the rest
    // of each piece then skips them. Pieces that follow each other along the line are drawn
    // as one straight piece where none of the points between strays more than
    // kMergeTolerance pixels from it (a line of a great many points, each a fraction of a
    // pixel from the next, costs what its few visible pieces cost).
    void pieces(std::span<const Point> points, std::span<const std::uint32_t> starts);
    // A round dot of the stroke's width, placed to a quarter of a pixel.
    void dot(Point centre);

    // Lays the outlines, then the strokes, onto the picture.
    void paintOnto(Image& image, Rgba colour, Rgba outline) const;
    // Drops the strokes gathered, for a new batch of the given widths on a picture of the
    // same size: the memory is kept.
    void restart(double width, double outlineWidth);

  private:
    // Draws the lines that forEachLine(draw) hands to draw(a, b), twice: see pieces().
    template <typename ForEachLine> void fullFirst(ForEachLine forEachLine);
    // The line's coverage of the pixels whose centre lies within `span` of it.
    void lineWithin(Point a, Point b, double span);
    struct Line;
    // The same, in one block of 64 x 64 pixels: its rows firstRow..lastRow and columns
    // left..right.
    void lineInBlock(const Line& line, int block, int firstRow, int lastRow, int left, int right);
    // Raises the coverage of a pixel to at least the given values.
    void cover(int row, int col, std::uint8_t outline, std::uint8_t stroke);
    void markFull(int row, int col);
    void markTileIfFull(int row, int col);
    // Pixels beyond the picture's edge count as full.
    void markEdgesFull();
    // Whether every pixel of the square side x side from (x0, y0) is full (those beyond the
    // picture count as such).
    bool squareFull(int x0, int y0, int side) const;
    std::size_t wordOf(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_wordsAcross) +
               static_cast<std::size_t>(col / 64);
    }
    std::size_t blockOf(int row, int col) const {
        return static_cast<std::size_t>(row / 64) * static_cast<std::size_t>(m_wordsAcross) +
               static_cast<std::size_t>(col / 64);
    }

    int m_width;
    int m_height;
    double m_inner;                     // radius of the stroke
    double m_outer;                     // radius of the outline
    std::vector<std::uint8_t> m_stroke; // coverage 0..255 a pixel
    std::vector<std::uint8_t> m_outline;
    // Pixels whose stroke (and so outline) coverage is 255, one bit each: a word for each 64
    // pixels of a row (bit = column % 64), the rows padded to whole blocks of 64 x 64 pixels.
    // Pixels beyond the picture's edge count as full.
    int m_wordsAcross;
    std::vector<std::uint64_t> m_full;
    // For each block of 64 x 64 pixels, which of its tiles of 8 x 8 pixels are full: bit
    // 8 * row + column of the tile within the block.
    std::vector<std::uint64_t> m_blockFull;
    // For each row of blocks, which of its first 64 blocks are full through and through (all
    // 64 tiles): bit = the block's column. Pictures up to 4096 pixels wide have no more.
    std::vector<std::uint64_t> m_blocksFull;
    // How many blocks are not yet full through and through: none left, nothing drawn can
    // change the picture any more, and every stroke is passed over at once.
    std::size_t m_openBlocks = 0;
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
