#pragma once
// A tiny 5 x 7 pixel font for the numbers and the legend of track pictures: digits,
// capital letters, blank, '-' and '/'. Lower-case letters are drawn as capitals.

#include <array>
#include <cstdint>

namespace mc::font {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kAdvance = kGlyphWidth + 1; // one blank column between characters

// The rows of a character from the top; bit 4 is the leftmost column. A character the font
// lacks comes back as a hollow box.
std::array<std::uint8_t, kGlyphHeight> glyph(char c);

} // namespace mc::font
