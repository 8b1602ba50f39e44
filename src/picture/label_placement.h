#pragma once
// Where the numbers of a track picture go: beside what they name, clear of the cars, of the
// racing line and of each other, inside the picture; a number with no such place is left out,
// so that where many crowd the track's shape still shows. Their size grows with the picture.

#include "canvas.h"
#include "image.h"
#include "track/track.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mc {

class MarkPainter;
struct PictureLabels;

// Sizes of label text, in 96-dpi pixels, on a picture of 256 such pixels: digits about 10
// pixels high.
inline constexpr double kLabelEm = 14;
inline constexpr double kLabelOutline = 1.6; // how far the dark edge reaches beyond the letters
inline constexpr double kLabelGap = 2;       // between a label and what it names
// On the least picture that shows numbers, 128 such pixels: small and light, digits about 7
// pixels high on a thin edge.
inline constexpr double kSmallLabelEm = 10;
inline constexpr double kSmallLabelOutline = 1.0;
inline constexpr double kSmallLabelGap = 1;
// Pictures this many 96-dpi pixels wide and more have labels of the full size, which grows
// on from there with the fourth root of the side: 16.6 at 512, 19.8 at 1024.
inline constexpr int kFullLabelPicture = 256;

// The size of the numbers on a picture `size` pixels wide, drawn at `labelScale` pixels a
// 96-dpi pixel, in the picture's pixels: from the small size at 128 96-dpi pixels to the full
// one at 256, growing on above it; an em of 0 (no numbers) below 128.
struct LabelSize {
    double em = 0;
    double outline = 0;
    double gap = 0;
    // How many times a number with no clear place beside what it names may move a step
    // further out: none on pictures below the full size, where a number moved out would
    // stand among other things and name none of them.
    int furtherSteps = 0;
};
LabelSize labelSizeFor(int size, double labelScale);

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// A place for a label: at `clearance` from `anchor` in the (unit) direction `towards`.
struct LabelPlace {
    Point anchor;
    Point towards;
    double clearance;
};

// Where the racing line lies on a picture, counted in the cells of a grid of at most 1024 x
// 1024 over it (one cell a pixel up to 1024 pixels): how many of those cells a box covers.
class LineMask {
  public:
    LineMask() = default; // no line: a box covers none
    // `line`: the racing line alone, light on black, over the whole picture of `pictureSize`
    // pixels; a cell is the line's where it is at least a quarter light.
    LineMask(const Image& line, int pictureSize);
    // The cells of the line that the box (in the picture's pixels) touches.
    std::uint32_t covered(const Box& box) const;

  private:
    int m_side = 0;                    // cells each way
    double m_perPixel = 1.0;           // cells a picture pixel
    std::vector<std::uint32_t> m_sums; // (m_side + 1)^2 sums of the cells above and left
};

class LabelPlacer {
  public:
    // `size`: the text's size in the picture's pixels; the picture is square.
    LabelPlacer(Image& image, const LabelSize& size)
        : m_image(image), m_size(image.width), m_text(size) {}

    const LabelSize& size() const { return m_text; }

    // No label goes over `box` (a car).
    void keepClear(const Box& box) { m_taken.push_back(box); }
    // No label, letters or edge, goes over the racing line.
    void keepOffLine(LineMask line) { m_line = std::move(line); }

    // Each number laid from now on is also noted in `record` (none when null).
    void recordInto(PictureLabels* record) { m_record = record; }

    // Lays the number at the first of the places where it stands clear: inside the picture,
    // over no car, no number laid before and no pixel of the racing line. Where a tight grid
    // or a cluster of gates leaves none, the same places are tried again a label's height
    // further out each time (on pictures of the full label size), so that numbers stand apart
    // rather than on each other; where none of those is clear either, the number is left out.
    void label(const std::string& text, std::span<const LabelPlace> places);

  private:
    Image& m_image;
    int m_size;
    LabelSize m_text;
    std::vector<Box> m_taken; // cars and numbers laid so far
    LineMask m_line;
    PictureLabels* m_record = nullptr;
};

// No number goes over a car of the starting grid.
void keepCarsClear(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track);

// Each car's number beside it: on its left if there is room, else on its right, behind or
// ahead of it.
void placeGridNumbers(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track);

// Each checkpoint's number beyond one of its ends, away from the track: the first end unless
// a car or another number is there.
void placeGateNumbers(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track);

} // namespace mc
