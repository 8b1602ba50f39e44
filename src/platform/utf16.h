#pragma once
// The program keeps its texts in UTF-8; the Windows API takes UTF-16. Converted here, at the
// edge. Windows only.

#include <string>
#include <string_view>

namespace mc::platform {

// Invalid UTF-8 becomes U+FFFD rather than an error: a text is shown, never refused.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace mc::platform
