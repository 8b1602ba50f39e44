#pragma once
// An RGBA picture in memory: 4 bytes a pixel (red, green, blue, alpha), row after row from
// the top, no padding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mc {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, Rgba fill = {});

    bool contains(int x, int y) const noexcept {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    // The pixel at (x, y), which must lie inside the picture.
    Rgba at(int x, int y) const noexcept;
    void set(int x, int y, Rgba colour) noexcept;

    friend bool operator==(const Image&, const Image&) = default;

  private:
    std::size_t offset(int x, int y) const noexcept {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               4;
    }
};

// RGBA pixels (red, green, blue, alpha) as a 32-bit bitmap stores them: blue, green, red, and
// the fourth byte as it was; a last pixel cut short is dropped.
std::vector<std::uint8_t> bgraFromRgba(std::span<const std::uint8_t> rgba);

} // namespace mc
