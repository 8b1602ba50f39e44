#pragma once
// circuiteer --picture: a PNG map of each track beside it.

#include "batch_run.h"
#include "cli.h"
#include "convert/conversion_options.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mc {

// The picture's name: the name of the output the conversion with the same options would
// write, ending in ".png" instead of ".trk" ("Oval MR.png", "Oval U.png" for an old track);
// a current track with no option is pictured as it is, as "Oval.png".
std::filesystem::path pictureFileName(const std::filesystem::path& source,
                                      const ConversionOptions& options, std::uint16_t version);

// Loads each file, mirrors and/or reverses it (mirroring first), and writes its picture
// (512 x 512 pixels) beside it, asking before replacing as the conversion does.
int runPicture(const std::vector<std::string>& files, const ConvertOptions& options, CliStreams s);

} // namespace mc
