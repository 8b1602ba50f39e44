/*
 * Answers both ownership questions with no refusal, whatever path is given, touching no file.
 */
#include "window/file_trust.h"

namespace mc {

std::optional<std::string_view> settingsFileRefusal(const std::filesystem::path&) {
    return std::nullopt;
}

std::optional<std::string_view> gameProgramRefusal(const std::filesystem::path&) {
    return std::nullopt;
}

} // namespace mc
