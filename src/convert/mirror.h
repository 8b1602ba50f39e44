#pragma once

#include "track/track.h"

#include <cstdint>

namespace mc {

// The reflection a -> half turn - a, modulo a full turn, with a full turn written as 62830
// and never as 0.
std::uint16_t reflectAngle(std::uint16_t angle);

// Mirrors the track left to right in place: Attr4 negated, cell map and height map flipped
// in x, every X (and X1, X2) turned into 1024 - X in 16 bits, angles reflected. Leaves the
// cell map canonically coded.
void MirrorTrack(TGRTrack& track);

} // namespace mc
