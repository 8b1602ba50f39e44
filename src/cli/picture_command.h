#pragma once
// circuiteer --picture: a PNG map of each track beside it.

#include "batch_run.h"
#include "cli.h"
#include "convert/conversion_options.h"
#include "convert/output_name.h" // pictureFileName

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mc {

// Loads each file, mirrors and/or reverses it (mirroring first), and writes its picture
// (512 x 512 pixels) beside it, asking before replacing as the conversion does.
int runPicture(const std::vector<std::string>& files, const ConvertOptions& options, CliStreams s);

} // namespace mc
