#pragma once
// The surfaces of a track picture: the cell map's colours with gentle hill shading from the
// height map, the light from the top of the picture, resampled to the picture's size. A
// picture smaller than the map (a thumbnail) is shaded at its own pixels: each pixel the mean
// colour of the cells it covers, lit by the slope of the ground under the pixel.

#include "image.h"
#include "track/track.h"

namespace mc {

// The surfaces alone, size x size pixels.
Image surfaceImage(const TGRTrack& track, int size);

} // namespace mc
