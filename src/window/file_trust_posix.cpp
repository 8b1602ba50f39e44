#include "window/file_trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mc {

namespace {

bool ownedByUserOrRoot(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// A folder another user may put a file in: writable by its group or by all, or another
// user's.
bool othersMayWriteIn(const std::filesystem::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !ownedByUserOrRoot(st.st_uid);
}

} // namespace

std::optional<std::string_view> settingsFileRefusal(const std::filesystem::path& file) {
    struct stat named {};
    if (::lstat(file.c_str(), &named) != 0)
        return std::nullopt; // nothing there: made when needed
    if (!ownedByUserOrRoot(named.st_uid))
        return kSettingsOfAnotherUser;
    if (!S_ISLNK(named.st_mode))
        return std::nullopt;
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (othersMayWriteIn(folder))
        return kSettingsLinkInSharedFolder;
    struct stat target {};
    if (::stat(file.c_str(), &target) == 0 && !ownedByUserOrRoot(target.st_uid))
        return kSettingsOfAnotherUser;
    return std::nullopt;
}

std::optional<std::string_view> gameProgramRefusal(const std::filesystem::path& game) {
    // Looked at through the descriptor opened: what is checked is what is there.
    const int fd = ::open(game.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kGameNotAWindowsProgram;
    struct stat st {};
    char start[2] = {};
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool windowsProgram =
        file && ::pread(fd, start, 2, 0) == 2 && start[0] == 'M' && start[1] == 'Z';
    ::close(fd);
    if (file && !ownedByUserOrRoot(st.st_uid))
        return kGameOfAnotherUser;
    if (!windowsProgram)
        return kGameNotAWindowsProgram;
    return std::nullopt;
}

} // namespace mc
