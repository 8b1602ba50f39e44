#pragma once
// How the preview window puts a track picture on the screen: scaled to its area with the
// aspect kept and centred there, its pixels in the byte order a Windows bitmap takes.

#include "window/rect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mc::win32 {

// The largest rectangle of the picture's aspect that fits the area, centred in it (offsets from
// the area's top left). Empty for an empty area or picture.
Rect fitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// RGBA pixels (red, green, blue, alpha) as a 32-bit bitmap stores them: blue, green, red, and a
// fourth byte that it ignores.
std::vector<std::uint8_t> rgbaToBgra(std::span<const std::uint8_t> rgba);

} // namespace mc::win32
