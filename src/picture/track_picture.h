#pragma once
// Draws a track record as a map picture: the surfaces of the cell map with gentle hill
// shading from the height map, and on top the other objects, the pit lane line, the numbered
// checkpoints (the last one, the start/finish line, chequered), the pit crews, over them the
// racing line with arrows in the driving direction (the track's shape shows however many
// marks there are), the starting grid as numbered cars and a small legend. The numbers grow
// with the picture; each is drawn only where it stands clear of the cars, the racing line and
// the other numbers.
//
// Where things lie: map coordinates 0..1024 span the picture from left to right and from top
// to bottom (cell x, y covers map coordinates 2x..2x+2, 2y..2y+2); y grows downwards. An
// angle (ten-thousandths of a radian) of 0 points to the right, along +x, and angles grow
// towards +y, i.e. clockwise on the picture; so mirroring (a -> half turn - a) points a car
// the mirrored way and reversing (a + half turn) turns it round. Anything outside the map is
// clipped.
//
// The light falls from the top of the picture, so the shading of a mirrored track is the
// mirror image of the source's.

#include "image.h"
#include "track/track.h"

#include <string>
#include <vector>

namespace mc {

inline constexpr int kPictureSize = 512; // one pixel a cell
inline constexpr int kMaxPictureSize = 8192;
// The least picture with numbers, in 96-dpi pixels: below, they would be smudges hiding the
// track.
inline constexpr int kSmallestLabelledThumbnail = 128;

struct PictureOptions {
    int size = kPictureSize; // the picture is size x size pixels, 1..kMaxPictureSize
    bool overlays = true;    // lines, checkpoints, grid, pit crews, objects
    bool legend = true;      // drawn only with the overlays
    // Device pixels per 96-dpi pixel: label and legend text keep their size in
    // device-independent pixels times this, whatever `size` is.
    double labelScale = 1.0;
    // The grid's and the checkpoints' numbers, drawn only with the overlays and on pictures
    // of kSmallestLabelledThumbnail 96-dpi pixels and more (size / labelScale).
    bool labels = true;
};

// Throws std::invalid_argument for a size outside 1..kMaxPictureSize or a label scale
// outside (0, 16].
Image renderTrack(const TGRTrack& track, const PictureOptions& options);
// With overlays; the legend from 384 pixels up, where it leaves enough of the map in view.
Image renderTrack(const TGRTrack& track, int size = kPictureSize);

// A track as a file manager shows it among other files: size x size pixels, the surfaces and
// every mark with the racing line, never the legend, and the numbers only from
// kSmallestLabelledThumbnail pixels up (below, they would be smudges hiding the track).
// Throws std::invalid_argument for a size outside 1..kMaxPictureSize.
Image renderThumbnail(const TGRTrack& track, int size);

// The legend's text, in points at 96 dpi times the label scale (12 pixels at 96 dpi).
inline constexpr double kLegendTextPoints = 9;

// The legend alone, as a strip `width` pixels wide and as high as its rows need (its entries
// row after row, a new row where the next does not fit), for a window that shows it beside
// pictures drawn without one. Text sizes as in renderTrack.
// Throws std::invalid_argument for a width outside 1..kMaxPictureSize or a label scale
// outside (0, 16].
Image renderLegend(int width, double labelScale = 1.0);

// Where the numbers and the legend of a picture went, as renderTrack draws them: each
// number's box (its letters without their outline, in pixels; right and bottom one past the
// last) in the order drawn, the grid's first, and the legend's corner (0 top left, 1 top
// right, 2 bottom left, 3 bottom right; -1 without a legend).
struct LabelBox {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};
struct PictureLabels {
    std::vector<LabelBox> labels;
    int legendCorner = -1;
};
PictureLabels pictureLabels(const TGRTrack& track, const PictureOptions& options);

// These functions may run on several threads at once.

} // namespace mc
