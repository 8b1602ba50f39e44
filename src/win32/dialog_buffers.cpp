#include "dialog_buffers.h"

namespace mc::win32 {

std::wstring filterList(std::wstring_view pipeSeparated) {
    std::wstring list(pipeSeparated);
    for (wchar_t& c : list)
        if (c == L'|')
            c = L'\0';
    // One zero ends the last pattern, a second one the list.
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

namespace {

// The zero-terminated strings at the start of the buffer, up to the first empty one.
std::vector<std::wstring_view> strings(std::wstring_view buffer) {
    std::vector<std::wstring_view> found;
    std::size_t at = 0;
    while (at < buffer.size()) {
        const std::size_t end = buffer.find(L'\0', at);
        if (end == std::wstring_view::npos || end == at)
            break; // unterminated, or the empty string that ends the list
        found.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    return found;
}

} // namespace

std::vector<std::wstring> chosenFiles(std::wstring_view buffer) {
    const std::vector<std::wstring_view> parts = strings(buffer);
    if (parts.size() <= 1)
        return {parts.begin(), parts.end()};
    // A folder such as "C:\" already ends in its separator.
    std::wstring folder(parts.front());
    if (folder.back() != L'\\')
        folder.push_back(L'\\');
    std::vector<std::wstring> files;
    files.reserve(parts.size() - 1);
    for (std::size_t i = 1; i < parts.size(); ++i)
        files.push_back(folder + std::wstring(parts[i]));
    return files;
}

} // namespace mc::win32
