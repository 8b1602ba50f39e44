/*
 * Cuts and completes file names held as UTF-8 strings. The cutting is plain text work built on
 * isSeparator; the other functions go through a system path and ask the file system.
 */
#include "window/paths.h"

#include "platform/fs_path.h"

#include <system_error>

namespace mc::paths {

using platform::pathFromUtf8;
using platform::utf8FromPath;

namespace {

std::size_t afterLastSeparator(const std::string& name) {
    // i stays one past the character looked at, so the unsigned index stops at 0 without wrapping;
    // "a/b.trk" gives 2.
    for (std::size_t i = name.size(); i > 0; --i)
        if (isSeparator(name[i - 1]))
            return i;
    return 0;
}

} // namespace

std::string pathPart(const std::string& name) {
    return name.substr(0, afterLastSeparator(name));
}

std::string fileNamePart(const std::string& name) {
    return name.substr(afterLastSeparator(name));
}

std::string withoutFinalSeparator(const std::string& folder) {
    // The size test keeps a lone "/" whole; the colon test keeps "D:\", because "D:" means that
    // drive's current folder.
    if (folder.size() > 1 && folder.back() == separator() && folder[folder.size() - 2] != ':')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

std::string workingDirectory() {
    return utf8FromPath(std::filesystem::current_path());
}

std::string absolute(const std::string& name) {
    std::error_code error;
    const auto full = std::filesystem::absolute(pathFromUtf8(name), error);
    // "." and ".." are folded as text, without following links.
    return error ? name : utf8FromPath(full.lexically_normal());
}

bool fileExists(const std::string& name) {
    if (name.empty())
        return false;
    std::error_code error; // a name the system cannot even look up names no file
    return std::filesystem::is_regular_file(pathFromUtf8(name), error);
}

} // namespace mc::paths
