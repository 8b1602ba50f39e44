/*
 * Converts file names between UTF-8 strings and paths by way of std::u8string, whose character
 * type tells std::filesystem that the text is UTF-8.
 */
#include "platform/fs_path.h"

namespace mc::platform {

std::filesystem::path pathFromUtf8(std::string_view name) {
    // A path built from plain chars would be read in the system's narrow encoding, on Windows a
    // code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::vector<std::filesystem::path> pathsFromUtf8(const std::vector<std::string>& names) {
    std::vector<std::filesystem::path> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(pathFromUtf8(name));
    return paths;
}

} // namespace mc::platform
