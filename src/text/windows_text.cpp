/*
 * Turns a zero-terminated Windows-1252 field into UTF-8 one byte at a time: each byte is mapped to
 * a code point, which is then appended as one to three bytes.
 */
#include "windows_text.h"

#include <array>

namespace mc::text {

namespace {

// Windows-1252 at 0x80..0x9F; elsewhere a byte is its own code point (ISO 8859-1).
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char32_t windows1252Character(std::uint8_t byte) {
    // Byte 0x80 takes entry 0, U+20AC, while 0xE9 lies past the table and stays U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t{byte};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes carry 16 bits, enough for the table's largest value, U+2122; U+20AC becomes
        // E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string windowsTextToUtf8(std::span<const std::uint8_t> field) {
    std::string out;
    for (const std::uint8_t byte : field) {
        // A field without a zero byte is read to its end.
        if (byte == 0)
            break;
        appendUtf8(out, windows1252Character(byte));
    }
    return out;
}

} // namespace mc::text
