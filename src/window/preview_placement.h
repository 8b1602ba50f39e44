#pragma once
// Where the preview window opens and how large it is: beside the main window (right, else
// left, else below, else above), never over it while there is room around it, always inside
// the work area of the main window's screen, as large as fits there up to two 512-pixel
// pictures (pixels at 96 dpi). The first side with room for two 256-pixel pictures is taken;
// where no side has, the pictures shrink, down to 128 pixels, before the preview covers
// anything. Only when even that fits nowhere beside the main window does the preview cover
// it: with pictures of 256 pixels, or less (down to 128) where that keeps "Execute" and the
// check boxes in view, away from them where it can be, over as little of the main window as
// it can, and among equals as far to the top left as it can. All rectangles are in the same
// screen pixels.

#include "window/rect.h"

namespace mc {

// The side of a preview picture at 96 dpi: the largest the preview opens with, the least it
// opens with where a side has room for it, and the least it shrinks to before it covers the
// main window.
inline constexpr int kLargestPreviewPicture = 512;
inline constexpr int kSmallestPreviewPicture = 256;
inline constexpr int kShrunkPreviewPicture = 128;
// The gap between the main window and the preview beside it, at 96 dpi.
inline constexpr int kPreviewGap = 8;

// What the preview window needs round its two square pictures, side by side: its frame's
// width beyond the two pictures (borders, margins, the gap between them) and its height
// beyond one picture (title bar, the top row, captions, legend, the texts under them), in
// screen pixels; and the screen pixels per pixel at 96 dpi.
struct PreviewFrameNeeds {
    int extraWidth = 0;
    int extraHeight = 0;
    double scale = 1.0;
};

struct PreviewPlacement {
    enum class Where { Right, Left, Below, Above, OverMainWindow };
    Where where = Where::Right;
    Rect frame;          // the preview window's frame
    int pictureSide = 0; // the side of each picture it has room for, in screen pixels
    friend bool operator==(const PreviewPlacement&, const PreviewPlacement&) = default;
};

// The preview's frame for the main window's frame `mainFrame`, the controls kept in view
// when the preview must cover the main window (`keep`: "Execute" and the check boxes, the
// rectangle round them) and the work area of the main window's screen.
PreviewPlacement placePreview(const Rect& mainFrame, const Rect& keep,
                              const PreviewFrameNeeds& needs, const Rect& workArea);

} // namespace mc
