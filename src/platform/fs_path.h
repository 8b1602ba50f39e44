#pragma once
// File names as the program keeps them, UTF-8 strings, and the system's paths: wide (UTF-16)
// on Windows, the same bytes elsewhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace mc::platform {

std::filesystem::path pathFromUtf8(std::string_view name);
std::string utf8FromPath(const std::filesystem::path& path);

} // namespace mc::platform
