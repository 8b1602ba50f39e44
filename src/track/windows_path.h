#pragma once
// How Windows names files, as plain text functions (compiled and tested everywhere, used by
// the Windows file layer): the extended-length form of a long path, and device names.

#include <string>
#include <string_view>

namespace mc {

// The longest path the Windows file functions take in their ordinary form, with its final
// zero (MAX_PATH).
inline constexpr std::size_t kWindowsMaxPath = 260;

// An absolute path of MAX_PATH characters or more in the extended-length form ("\\?\C:\...",
// "\\?\UNC\server\share\..."), which the system takes up to 32767 characters long without
// the usual rewriting: so it gets here what that rewriting would do, "/" as "\", no empty,
// "." or ".." parts. A shorter path, a relative one and one already in that or the device
// form ("\\.\") is returned as it is.
std::wstring extendedLengthPath(std::wstring_view path);

// Whether a file name (the last part of a path) names a device on Windows rather than a
// file: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 (and COM, LPT with a superscript
// digit one to three: COM\u00B9, LPT\u00B3) in any case, also with an
// extension or trailing blanks or dots ("CON.trk", "nul .txt").
bool isReservedDeviceName(std::wstring_view fileName);

} // namespace mc
