#pragma once
// The preview's sizes that follow the screen: the scale of its labels and legend, the legend
// strip, what the window needs round its pictures as the placement rule takes it, and how
// long a resize must rest before the pictures are drawn anew at the new size. Each front end
// reports what it measures (its pixel ratio, the screen's dots per inch, its frame) and takes
// the sizes from here.

#include "window/preview_placement.h"

#include "picture/image.h"

namespace mc {

// The screen's dots per inch as the forms' scale: the screen's pixels per pixel at 96 dpi,
// never below 1 (a coarser screen keeps the design's sizes).
double dpiScale(double dpi);

// The labels' and the legend's scale, in the pixels the pictures are drawn in: the pixels a
// toolkit draws per layout pixel (Qt's device pixel ratio; 1 where it lays out in the
// screen's own pixels) times the screen's dpi scale.
double previewLabelScale(double devicePixelRatio, double dpi);

// The legend strip's width in drawn pixels: as wide as the legend's place in the narrowest
// preview window (the least client width less its two margins, less three pixels that the
// layout's rounding may take) at that label scale, at most the largest picture a track is
// drawn at. So the strip is never shrunk to fit, and its text stays at its size (9 points at
// the screen's scale), never below the least readable one, however small the pictures are.
inline constexpr double kLeastLegendTextPoints = 8;
int previewLegendWidth(double labelScale);
// The legend strip, drawn at `labelScale`.
Image previewLegend(double labelScale);
// Its height in layout pixels, where each layout pixel holds `devicePixelRatio` drawn ones.
int previewLegendHeight(const Image& legend, double devicePixelRatio);

// What the preview window needs round its pictures, for the placement rule: the client's
// room at the layout scale `scale` with a legend `legendHeight` high and lines of text
// `lineHeight` high (0: the design's), and the frame round the client area (`frameWidth` and
// `frameHeight` in all), in layout pixels.
PreviewFrameNeeds previewFrameNeeds(double scale, int legendHeight, int frameWidth, int frameHeight,
                                    int lineHeight = 0);

// A resize has settled once the window has not changed size for this long; only then are the
// pictures drawn anew, and only when their side has changed since they were last asked for.
inline constexpr int kPreviewResizeSettleMs = 200;

} // namespace mc
