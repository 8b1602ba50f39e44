#pragma once

#include "track/track_error.h"

#include <string>

namespace mc {

// The failure in the command line's English, naming the file and what is wrong:
// "Oval.trk: cannot read: the file ends inside the cell map".
std::string failureText(const TrackError& error);

} // namespace mc
