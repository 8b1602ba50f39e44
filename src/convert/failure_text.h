#pragma once

#include "track/track_error.h"

#include <string>

namespace mc {

// A failure in plain English, naming the file and what is wrong, as the command line reports
// it and the preview shows it:
// "Oval.trk: cannot read: the file ends inside the cell map".
std::string failureText(const TrackError& error);

} // namespace mc
