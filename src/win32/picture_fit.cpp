/*
 * Does the arithmetic of showing a picture, without any window or drawing calls: one function
 * places it in an area, the other blends its pixels towards a background colour.
 */
#include "picture_fit.h"

#include <cstddef>
#include <cstdint>

namespace mc::win32 {

Rect fitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    // Widened: a large window times a large picture overflows 32 bits.
    const std::int64_t byWidth = std::int64_t{areaWidth} * pictureHeight;
    const std::int64_t byHeight = std::int64_t{areaHeight} * pictureWidth;
    Rect fit;
    // Compares the two scales without dividing. Area 400x300, picture 200x100: 40000 <= 60000, so
    // the width limits, the height is 40000 / 200 = 200 and the top (300 - 200) / 2 = 50.
    if (byWidth <= byHeight) { // the width limits
        fit.width = areaWidth;
        fit.height = static_cast<int>(byWidth / pictureWidth);
    } else {
        fit.height = areaHeight;
        fit.width = static_cast<int>(byHeight / pictureHeight);
    }
    fit.left = (areaWidth - fit.width) / 2;
    fit.top = (areaHeight - fit.height) / 2;
    return fit;
}

std::vector<std::uint8_t> fadedBgra(std::span<const std::uint8_t> bgra, std::uint8_t red,
                                    std::uint8_t green, std::uint8_t blue) {
    const auto mix = [](std::uint8_t picture, std::uint8_t background) {
        // The 50 rounds to the nearest: 202 over 100 gives 13570, then 13620 / 100 = 136.
        return static_cast<std::uint8_t>(
            (kFadedOpacityPercent * picture + (100 - kFadedOpacityPercent) * background + 50) /
            100);
    };
    // Whole pixels only: leftover bytes are dropped, which keeps i + 3 in range.
    std::vector<std::uint8_t> faded(bgra.size() / 4 * 4);
    for (std::size_t i = 0; i < faded.size(); i += 4) {
        faded[i] = mix(bgra[i], blue);
        faded[i + 1] = mix(bgra[i + 1], green);
        faded[i + 2] = mix(bgra[i + 2], red);
        faded[i + 3] = bgra[i + 3];
    }
    return faded;
}

} // namespace mc::win32
