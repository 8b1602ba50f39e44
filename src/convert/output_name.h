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

} // namespace mc
