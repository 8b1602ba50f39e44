#pragma once
// Names and track texts as the command line prints them and the windows show them: a file
// name may hold any byte but "/" and NUL, and a control character printed raw can move the
// cursor, clear the screen or retitle the terminal, or break a window's one-line row.

#include <string>
#include <string_view>

namespace mc {

// `text` with its control characters (C0, DEL, the C1 characters U+0080 to U+009F) and the
// bytes that are no UTF-8 written as escapes: "\t", "\n", "\r", "\xHH" (each byte of a C1
// character, "\xC2\x9B"). Other text, also a backslash, stays as it is, so a Windows path
// reads as usual.
std::string terminalText(std::string_view text);

} // namespace mc
