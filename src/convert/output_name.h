#pragma once

#include "conversion_options.h"

#include <cstdint>
#include <filesystem>

namespace mc {

// The output beside the source: the source's file name less its last four characters
// (whatever they are), a blank, the letters of what was done (outputLetters: "M", "R", "U"
// as they apply) and ".trk".
// Oval.trk mirrored gives "Oval M.trk"; a version 0x102 track mirrored and reversed gives
// "Oval MRU.trk". Only the file-name part loses characters, so the output always lies in
// the source's folder, also for a name of four characters or fewer.
std::filesystem::path outputFileName(const std::filesystem::path& source,
                                     const ConversionOptions& options, std::uint16_t version);

// What the name of every output of `source` begins with: the source in its folder, its file
// name less the last four characters and a blank ("tracks/Oval " for tracks/Oval.trk).
std::filesystem::path outputNamePrefix(const std::filesystem::path& source);

// Whether `candidate` is the output of `source`, a track stored in `version`, under
// `options`: the name outputFileName gives it, and something is written for it. Only the
// names are compared, as they stand.
bool isOutputOf(const std::filesystem::path& candidate, const std::filesystem::path& source,
                const ConversionOptions& options, std::uint16_t version);

// The picture --picture draws of `source`: named as its output, but ending in ".png", and
// without the blank when no letter is due ("Oval MR.png", "Oval U.png", "Oval.png").
std::filesystem::path pictureFileName(const std::filesystem::path& source,
                                      const ConversionOptions& options, std::uint16_t version);

} // namespace mc
