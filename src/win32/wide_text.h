#pragma once
// The window's behaviour keeps its texts in UTF-8; the Windows API takes UTF-16. Everything is
// converted here, at the edge.

#include <string>
#include <string_view>

namespace mc::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace mc::win32
