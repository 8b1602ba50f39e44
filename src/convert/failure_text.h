#pragma once

#include "track/track_error.h"

#include <string>

namespace mc {

// A failure in plain English, naming the file and what is wrong, as the command line reports
// it and the preview shows it: "Oval.trk: cannot read: the file ends inside the cell map". In
// a dry run, a failure to create the output is what the real run would fail on: "Oval M.trk:
// would fail: not a regular file".
std::string failureText(const TrackError& error, bool dryRun = false);
// The same without the file: "cannot read: the file ends inside the cell map".
std::string failureReason(const TrackError& error);

} // namespace mc
