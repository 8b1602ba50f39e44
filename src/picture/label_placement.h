#pragma once
// Where the numbers of a track picture go: beside what they name, clear of the cars and of
// each other, inside the picture.

#include "canvas.h"
#include "image.h"
#include "track/track.h"

#include <span>
#include <string>
#include <vector>

namespace mc {

class MarkPainter;
struct PictureLabels;

// Sizes of label text, in 96-dpi pixels.
inline constexpr double kLabelEm = 14;       // digits about 10 pixels high
inline constexpr double kLabelOutline = 1.6; // how far the dark edge reaches beyond the letters
inline constexpr double kLabelGap = 2;       // between a label and what it names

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

class LabelPlacer {
  public:
    // `labelScale`: pixels a 96-dpi pixel, for the text; the picture is square.
    LabelPlacer(Image& image, double labelScale)
        : m_image(image), m_size(image.width), m_labelScale(labelScale) {}

    double labelScale() const { return m_labelScale; }

    // No label goes over `box` (a car).
    void keepClear(const Box& box) { m_taken.push_back(box); }

    // Each number laid from now on is also noted in `record` (none when null).
    void recordInto(PictureLabels* record) { m_record = record; }

    // Lays the number at the first of the places where it stays inside the picture and
    // hides no car and no number laid before. Where a tight grid or a cluster of gates leaves
    // none, the same places are tried again a label's height further out each time, so that
    // numbers stand apart rather than on each other; at the first place if none is free.
    void label(const std::string& text, std::span<const LabelPlace> places);

  private:
    Image& m_image;
    int m_size;
    double m_labelScale;
    std::vector<Box> m_taken; // cars and numbers laid so far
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
