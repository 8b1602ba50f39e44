#pragma once
// The track's own texts (author, comment) are bytes in the Windows code page the game writes,
// Windows-1252; shown anywhere, they are read in it.

#include <cstdint>
#include <span>
#include <string>

namespace mc::text {

// The character of one Windows-1252 byte. The five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own code point, as Windows maps them.
char32_t windows1252Character(std::uint8_t byte);

// Appends `c` (at most U+FFFF) in UTF-8.
void appendUtf8(std::string& out, char32_t c);

// A text field of the track file as UTF-8: the bytes up to the first zero byte, read as
// Windows-1252.
std::string windowsTextToUtf8(std::span<const std::uint8_t> field);

} // namespace mc::text
