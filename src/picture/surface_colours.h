#pragma once
// The colour of each surface a cell of the map can hold.

#include "image.h"

#include <cstdint>

namespace mc {

// Cell values: 0 tarmac, 1 tarmac (second shade), 2 grass, 3 border/kerb, 4 mud, 5 gravel,
// 6 sand, 7 snow, 8 ice, 9 white line, 10 yellow line, 11 red line, 12 oil; 13 to 15 have
// no known use and show in magenta, so that they stand out.
Rgba surfaceColour(std::uint8_t cell) noexcept;

} // namespace mc
