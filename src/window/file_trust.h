#pragma once
// Files of the folder the program starts in that it obeys: the settings file, which names
// the game folder, and the game that "Run GR" starts. Another user may put either there (a
// shared or sticky folder); as version control tools refuse a repository folder owned by
// another user, neither is used unless it is the user's own (or root's). On Windows the
// system's rights on the user's folders keep others out, and nothing is refused here.

#include <filesystem>
#include <optional>
#include <string_view>

namespace mc {

// The status line's sentences when a file is refused.
inline constexpr std::string_view kSettingsOfAnotherUser =
    "MarrowgateCircuiteer.ini here belongs to another user: it is not used, and the game "
    "folder is not known.";
inline constexpr std::string_view kSettingsLinkInSharedFolder =
    "MarrowgateCircuiteer.ini here is a link in a folder that others may write to: it is not "
    "followed, and the game folder is not known.";
inline constexpr std::string_view kGameOfAnotherUser =
    "Run GR: GeneRally.exe belongs to another user, so it is not started.";
inline constexpr std::string_view kGameNotAWindowsProgram =
    "Run GR: GeneRally.exe is not a Windows program, so it is not started.";

// Why the settings file at `file` is neither read nor written, or nothing when it may be:
// it (and a link at its name, and what the link leads to) must be the user's or root's, and
// in a folder that others may write to (by its rights, or as another user's) a link at
// that name is not followed at all. A missing file may be made.
std::optional<std::string_view> settingsFileRefusal(const std::filesystem::path& file);

// Why "Run GR" does not start the existing file `game`, or nothing when it may: it must be
// the user's or root's, and a Windows program (a file that begins with "MZ"), since wine
// and the system's opener would start a script of that name as well.
std::optional<std::string_view> gameProgramRefusal(const std::filesystem::path& game);

} // namespace mc
