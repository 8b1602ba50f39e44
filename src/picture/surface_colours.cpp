#include "surface_colours.h"

#include <array>

namespace mc {

namespace {

constexpr std::array<Rgba, 16> kSurfaces = {{
    {88, 89, 93, 255},    // 0 tarmac
    {116, 114, 110, 255}, // 1 tarmac, second shade
    {92, 148, 64, 255},   // 2 grass
    {226, 128, 118, 255}, // 3 border / kerb
    {116, 84, 52, 255},   // 4 mud
    {170, 160, 142, 255}, // 5 gravel
    {224, 202, 142, 255}, // 6 sand
    {236, 240, 246, 255}, // 7 snow
    {170, 212, 238, 255}, // 8 ice
    {255, 255, 255, 255}, // 9 white line
    {242, 206, 36, 255},  // 10 yellow line
    {206, 38, 34, 255},   // 11 red line
    {30, 28, 34, 255},    // 12 oil
    {230, 0, 210, 255},   // 13 unknown
    {200, 0, 160, 255},   // 14 unknown
    {255, 80, 240, 255},  // 15 unknown
}};

} // namespace

Rgba surfaceColour(std::uint8_t cell) noexcept {
    return kSurfaces[cell & 15u];
}

} // namespace mc
