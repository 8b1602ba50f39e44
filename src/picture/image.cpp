/*
 * Fills, reads and writes pixels stored as four bytes each, row after row, and copies such bytes
 * with red and blue swapped. Reading and writing do no bounds check, so callers must test contains
 * first.
 */
#include "image.h"

namespace mc {

Image::Image(int w, int h, Rgba fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    // Widening before multiplying matters: 30000 x 30000 pixels need 3.6 billion bytes, more than
    // a 32-bit int holds.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Rgba Image::at(int x, int y) const noexcept {
    const std::uint8_t* p = pixels.data() + offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba colour) noexcept {
    std::uint8_t* p = pixels.data() + offset(x, y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

std::vector<std::uint8_t> bgraFromRgba(std::span<const std::uint8_t> rgba) {
    // Rounds down to whole pixels: 10 bytes in give 8 out.
    std::vector<std::uint8_t> bgra(rgba.size() / 4 * 4);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = rgba[i + 3];
    }
    return bgra;
}

} // namespace mc
