#include "windows_path.h"

#include <vector>

namespace mc {

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool isLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

wchar_t upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// The parts after the root, with "." and empty parts dropped and ".." taking back the part
// before it (never the root).
std::wstring normalisedParts(std::wstring_view rest) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        const std::wstring_view part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::wstring out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += L'\\';
        out += parts[i];
    }
    return out;
}

} // namespace

std::wstring extendedLengthPath(std::wstring_view path) {
    if (path.size() < kWindowsMaxPath)
        return std::wstring(path);
    // Already in the extended-length or the device form.
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
        (path[2] == L'?' || path[2] == L'.') && isSeparator(path[3]))
        return std::wstring(path);
    // A drive: "C:\...".
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && isSeparator(path[2]))
        return L"\\\\?\\" + std::wstring(1, upper(path[0])) + L":\\" +
               normalisedParts(path.substr(3));
    // A share: "\\server\share\...".
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        const std::wstring parts = normalisedParts(path.substr(2));
        return L"\\\\?\\UNC\\" + parts;
    }
    return std::wstring(path); // relative, or relative to the current drive
}

bool isReservedDeviceName(std::wstring_view fileName) {
    // The name before its first dot, less trailing blanks, is what the system compares.
    std::wstring_view stem = fileName.substr(0, fileName.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L'.'))
        stem.remove_suffix(1);
    std::wstring name;
    for (const wchar_t c : stem)
        name += upper(c);
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL")
        return true;
    // COM1 to COM9 and LPT1 to LPT9, and with a superscript one, two or three (COM\u00B9).
    const auto portDigit = [](wchar_t c) {
        return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
    };
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) &&
           portDigit(name[3]);
}

} // namespace mc
