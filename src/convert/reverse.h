#pragma once

#include "track/track.h"

#include <cstdint>

namespace mc {

// A half turn, worked on the value widened to 32 bits: (angle + 31415) mod 62830.
std::uint16_t turnAngle(std::uint16_t angle);

// Turns the track to be driven the other way, in place: both point lists reversed, every
// marker and the first six placements turned by half a turn, those six placements in
// reverse order, and the gates in reverse order with the last gate staying last.
// A track with fewer than six placements has the ones it holds turned and reversed.
void ReverseTrack(TGRTrack& track);

} // namespace mc
