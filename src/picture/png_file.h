#pragma once
// Pictures as PNG files.

#include "image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace mc {

// The picture as the bytes of a PNG file (8-bit RGBA). Throws std::runtime_error when the
// picture is empty or cannot be encoded.
std::vector<std::uint8_t> encodePng(const Image& image);

// Writes the picture as a PNG file, replacing a file of that name only once the new one is
// complete. Throws TrackError(Create) or TrackError(Write) with the file name; an existing
// file then stays as it was.
void writePng(const Image& image, const std::filesystem::path& file);

} // namespace mc
