#pragma once
// How the preview window puts a track picture on the screen: scaled to its area with the
// aspect kept and centred there, its pixels in the byte order a Windows bitmap takes, and
// faded while the picture that replaces it is drawn.

#include "window/rect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mc::win32 {

// The largest rectangle of the picture's aspect that fits the area, centred in it (offsets from
// the area's top left). Empty for an empty area or picture.
Rect fitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// How much of a picture shows through while the one replacing it is drawn, in percent: as the
// Qt window shows it, the rest is the window's face.
inline constexpr int kFadedOpacityPercent = 35;

// A 32-bit bitmap's pixels (blue, green, red, fourth byte) faded: each colour is
// kFadedOpacityPercent of the picture's and the rest of the background's (`red`, `green`,
// `blue`), rounded to the nearest; the fourth byte is kept.
std::vector<std::uint8_t> fadedBgra(std::span<const std::uint8_t> bgra, std::uint8_t red,
                                    std::uint8_t green, std::uint8_t blue);

} // namespace mc::win32
