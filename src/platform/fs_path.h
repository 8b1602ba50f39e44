#pragma once
// File names as the program keeps them, UTF-8 strings, and the system's paths: wide (UTF-16)
// on Windows, the same bytes elsewhere.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mc::platform {

std::filesystem::path pathFromUtf8(std::string_view name);
std::string utf8FromPath(const std::filesystem::path& path);
// Each UTF-8 name as a path, in order: the sources of a run, as the window and circuiteer
// hand them to the converter.
std::vector<std::filesystem::path> pathsFromUtf8(const std::vector<std::string>& names);

} // namespace mc::platform
