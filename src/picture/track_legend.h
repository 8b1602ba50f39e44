#pragma once
// The legend of a track picture: a sample of each kind of mark with its name, in a box laid
// over the picture's emptiest corner, or as a strip of its own (renderLegend).

#include "image.h"
#include "track/track.h"

namespace mc {

class MarkPainter;

// The legend in the corner of the picture where it hides the fewest marks of `track`; text
// sizes in 96-dpi pixels times `labelScale`. Returns the corner taken (0 top left, 1 top right,
// 2 bottom left, 3 bottom right).
int paintLegendInCorner(Image& image, MarkPainter& marks, const TGRTrack& track, double labelScale);

} // namespace mc
