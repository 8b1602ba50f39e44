/*
 * Makes text fit for one line of output in a single pass from the left. Printable ASCII and
 * well-formed multi-byte characters are copied, and the rest is written as escapes. The sequence
 * check decides how many bytes belong together, so that the pass moves on by whole characters, or
 * by a single byte where the text is malformed.
 */
#include "convert/terminal_text.h"

#include <cstdio>

namespace mc {

namespace {

// Five chars hold the backslash, the x, two digits and the closing NUL; an unsigned byte never
// needs a third digit.
void appendHex(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

// The length of the well-formed UTF-8 sequence at the start of `text` (2 to 4), or 0.
std::size_t sequenceLength(std::string_view text) {
    // Where char is signed, bytes from 0x80 up would compare as negative without this cast.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) {
        // The bounds test comes first, so a sequence cut off by the end of the text counts as
        // malformed.
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))
            return 0; // overlong, or a surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
            return 0; // overlong, or beyond U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\t') {
            out += "\\t", ++i;
        } else if (c == '\n') {
            out += "\\n", ++i;
        } else if (c == '\r') {
            out += "\\r", ++i;
        } else if (c < 0x80) { // the other C0 characters and DEL
            appendHex(out, c), ++i;
        } else {
            const std::size_t length = sequenceLength(text.substr(i));
            // A length of 2 guarantees that text[i + 1] exists. 0xC2 0x9F is escaped, while 0xC2
            // 0xA0, the no-break space, is copied.
            const bool c1 =
                length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
            if (length == 0 || c1) {
                // Only one byte of a malformed sequence is consumed, so 0xE2 followed by "A" gives
                // "\xE2A" and the letter survives.
                for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k)
                    appendHex(out, static_cast<unsigned char>(text[i + k]));
                i += length == 0 ? 1 : length;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    return out;
}

} // namespace mc
