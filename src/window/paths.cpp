#include "window/paths.h"

#include <system_error>

namespace mc::paths {

namespace {

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

std::size_t afterLastSeparator(const std::string& name) {
    for (std::size_t i = name.size(); i > 0; --i)
        if (isSeparator(name[i - 1]))
            return i;
    return 0;
}

} // namespace

char separator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::string pathPart(const std::string& name) {
    return name.substr(0, afterLastSeparator(name));
}

std::string fileNamePart(const std::string& name) {
    return name.substr(afterLastSeparator(name));
}

std::string withoutFinalSeparator(const std::string& folder) {
    if (folder.size() > 1 && folder.back() == separator() && folder[folder.size() - 2] != ':')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

std::string workingDirectory() {
    return fromFsPath(std::filesystem::current_path());
}

std::string absolute(const std::string& name) {
    std::error_code error;
    const auto full = std::filesystem::absolute(toFsPath(name), error);
    return error ? name : fromFsPath(full.lexically_normal());
}

bool fileExists(const std::string& name) {
    if (name.empty())
        return false;
    std::error_code error; // a name the system cannot even look up names no file
    return std::filesystem::is_regular_file(toFsPath(name), error);
}

std::filesystem::path toFsPath(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string fromFsPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace mc::paths
