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

std::vector<std::uint8_t> rgbaToBgra(std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> bgra(rgba.size() / 4 * 4);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = rgba[i + 3];
    }
    return bgra;
}

} // namespace mc::win32
