#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace mc {

enum class TrackErrorKind {
    Open,   // the file cannot be opened for reading
    Read,   // the file ends before a field the layout demands, or a count cannot be right
    Create, // the output cannot be created (or replaced)
    Write,  // the output could not be written completely
};

// The one error type of the track and conversion code: what failed and with which file.
// what() is the message the user sees.
class TrackError : public std::runtime_error {
public:
    TrackError(TrackErrorKind kind, std::filesystem::path file);

    TrackErrorKind kind() const noexcept { return m_kind; }
    const std::filesystem::path& file() const noexcept { return m_file; }

private:
    TrackErrorKind m_kind;
    std::filesystem::path m_file;
};

// A path as UTF-8 text, for messages and output.
std::string displayName(const std::filesystem::path& path);

} // namespace mc
