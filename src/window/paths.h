#pragma once
// File names as the window handles them: UTF-8 strings. On Windows the separators are "\"
// (and ":" after a drive letter), elsewhere "/". Everything that depends on that stays here;
// the system's paths are made from these names by platform/fs_path.h.

#include <filesystem>
#include <string>

namespace mc::paths {

// The separator written between a folder and a name.
char separator();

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
