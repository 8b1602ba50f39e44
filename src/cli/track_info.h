#pragma once

#include "track/track.h"

#include <ostream>
#include <span>
#include <string>

namespace mc {

// A text field up to its first zero byte, read in Windows-1252 as the game writes it, in
// UTF-8, with control characters, quotes and backslashes escaped (\r, \n, \t, \xHH with
// the field's byte), so any byte sequence prints as one readable line.
std::string escapedText(std::span<const std::uint8_t> field);

// A readable summary of a loaded track, each field by its record name and its use
// ("Attr2 water level 5"): version, header values, counts, texts, FinalValue.
void printTrackInfo(std::ostream& out, const TGRTrack& track);

} // namespace mc
