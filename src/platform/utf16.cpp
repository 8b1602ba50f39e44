/*
 * Converts text between UTF-8 and UTF-16 with two API calls each way: one without a buffer to
 * measure, one to fill a string of that size.
 */
#include "platform/utf16.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace mc::platform {

namespace {

// The API counts in int, where a negative length of -1 would mean null-terminated text.
int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long for the Windows API");
    return static_cast<int>(size);
}

} // namespace

std::wstring widen(std::string_view utf8) {
    // The API treats a length of 0 as an error, so empty text returns early.
    if (utf8.empty())
        return {};
    const int length = checkedLength(utf8.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    // With an explicit input length the count includes no terminator: the two bytes of "é" give
    // one wchar_t.
    std::wstring result(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, result.data(), wide);
    return result;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    const int length = checkedLength(utf16.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, result.data(), bytes, nullptr, nullptr);
    return result;
}

} // namespace mc::platform
