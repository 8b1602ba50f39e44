#pragma once
// The window's command line, `marrowgate-circuiteer [TRACK|FOLDER]...`: tracks and folders
// to open, taken as a drop onto the window is. A start with names reads the settings file in
// the folder the system's menu starts the program in, so that a start from the menu and one
// from the file manager share it; a start without names reads it in the working directory,
// as ever.

#include "window/track_preview.h"

#include <optional>
#include <string>
#include <vector>

namespace mc {

// The names among the arguments (the program's own name left out): an argument beginning
// with "-" is an option (--help and --version are the front end's to answer, others are
// ignored), and every argument after "--" is a name.
std::vector<std::string> commandLineNames(const std::vector<std::string>& arguments);

// A start with an option the window does not know is refused before any window opens: the
// front end answers its own options (--help and --version) and lets its toolkit take the
// toolkit's; an option left after that (an argument beginning with "-", before "--"; "-"
// alone is a name) is unknown. The first such argument, if any.
std::optional<std::string> unknownOption(const std::vector<std::string>& arguments);
// The one line the front end prints on standard error for it, without a line end:
// "marrowgate-circuiteer: unknown option --bogus". The program then ends with
// kUnknownOptionStatus.
std::string unknownOptionText(const std::string& option);
inline constexpr int kUnknownOptionStatus = 2;

// The folder the system's menu starts the program in. On Windows the program's own folder:
// the setup's Start-menu shortcut starts it there, and a double-click on the program does too.
// Elsewhere the home folder: desktop menus start programs there (and the program's own folder,
// /usr/bin, is no place for a user's file). In command_line_windows.cpp and
// command_line_posix.cpp.
std::string menuStartFolder(const std::string& programFolder, const std::string& homeFolder);

// Run once at start, before the window reads its settings file: makes the names among the
// arguments full against the working directory and returns them; when there are any and
// `settingsFolder` (menuStartFolder) is not empty, the working directory then becomes it.
std::vector<std::string> enterCommandLine(const std::vector<std::string>& arguments,
                                          const std::string& settingsFolder);

// Why a name gives no track by itself: it names nothing, a file that is no .trk track, a
// folder with no .trk file directly in it, or something that cannot be looked at or listed.
enum class UntakenName { Missing, NotTrackFile, EmptyFolder, Unreadable };

// Why `fullName` gives no track; nothing for a name that yields tracks.
std::optional<UntakenName> untakenName(const std::string& fullName);
// The reason in words, without the name, as the status line and the preview page both say it:
// "cannot open: no such file", "not a track file: the window takes .trk files and folders
// holding them", "a folder holding no track: the window takes the .trk files lying directly in
// it", "cannot read: no permission".
std::string untakenNameText(UntakenName why);

// The preview page for a name that yields no track by itself: the loader's error for a
// missing file, else the name and untakenNameText. Nothing for a name that yields tracks.
std::optional<PreviewPage> untakenNamePage(const std::string& fullName);
// untakenNameText for `fullName`; nothing for a name that yields tracks.
std::optional<std::string> untakenNameReason(const std::string& fullName);

} // namespace mc
