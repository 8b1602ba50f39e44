#pragma once
// File names as the window handles them: UTF-8 strings. On Windows the separators are "\"
// (and ":" after a drive letter), elsewhere "/". Everything that depends on that stays here:
// the separators themselves in paths_posix.cpp and paths_windows.cpp, the rest in paths.cpp.
// The system's paths are made from these names by platform/fs_path.h.

#include <filesystem>
#include <string>

namespace mc::paths {

// The separator written between a folder and a name: "\" on Windows, else "/".
char separator();
// Whether `c` ends a folder in a name: "/"; on Windows also "\" and a drive's ":".
bool isSeparator(char c);

// Everything up to and including the last separator (or a drive's ":" on Windows).
std::string pathPart(const std::string& name);
// Everything after it.
std::string fileNamePart(const std::string& name);
// A folder as a file dialog keeps it: a final separator is dropped unless it follows ":".
std::string withoutFinalSeparator(const std::string& folder);

// The working directory.
std::string workingDirectory();
// A name relative to the working directory made absolute; an absolute one is kept.
std::string absolute(const std::string& name);
// True for an existing regular file (false for a folder, a missing or an empty name).
bool fileExists(const std::string& name);

} // namespace mc::paths
