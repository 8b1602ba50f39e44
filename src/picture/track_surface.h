#pragma once
// The surfaces of a track picture: the cell map's colours with gentle hill shading from the
// height map, the light from the top of the picture, resampled to the picture's size.

#include "image.h"
#include "track/track.h"

namespace mc {

// The surfaces alone, size x size pixels.
Image surfaceImage(const TGRTrack& track, int size);

} // namespace mc
