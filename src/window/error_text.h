#pragma once
// The text of the error box.

#include <exception>
#include <string>

namespace mc {

// The message, with "." appended when its last character sorts after "." (so "...gelesen
// werden" ends in ".", while "...Lesefehler." and a text ending in ")" keep theirs).
std::string errorBoxText(const std::string& message);

// The error box of a conversion that failed: the platform's message as errorBoxText gives it,
// then an empty line and, in English, the bare name of the file and what is wrong with it as
// the command line words it ("Stream-Lesefehler.\n\nHill.trk: cannot read: the file ends
// inside the cell map"); for a failure to create or write the output, the output's name. An
// error that names no file names `track`, the bare name of the track being converted (empty:
// the platform's message alone).
std::string conversionErrorBoxText(const std::exception& error, const std::string& track);

} // namespace mc
