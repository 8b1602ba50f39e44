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

// What exactly went wrong; the front ends word it in their own language.
enum class TrackErrorReason {
    Unknown,
    NotFound,            // no file of that name, or its folder is missing
    NotARegularFile,     // a folder, a FIFO, a device...
    DeviceName,          // a name Windows keeps for a device ("CON.trk")
    NoPermission,        // access denied, or a read-only output
    InUse,               // another program holds the file
    EndsInside,          // the file ends inside `part()`
    CountBeyondFile,     // the header declares more entries of `part()` than the file holds
    NegativeCount,       // a 4-byte cell map count with its top bit set
    TooManyCellMapItems, // more cell map items than the map has cells: no encoder writes that
    NotEnoughMemory,     // the track does not fit in memory
    DiskFull,            // no space left (or the quota is used up)
    FileSizeLimit,       // the process may not write a file that large
    TooLargeToWrite,     // the written file's trailer offset would not fit in 32 bits
    SystemError,         // any other failure of the system; `systemError()` holds its code
};

// The part of a track file a read failure lies in.
enum class TrackPart {
    None,
    Header,
    CellMap,
    HeightMap,
    Placements,
    Markers,
    Gates,
    PathA,
    PathB,
    Texts,
    FinalValue,
};

// The one error type of the track and conversion code: what failed, with which file, and
// why. what() is the platform's own message, as the window shows it.
class TrackError : public std::runtime_error {
  public:
    TrackError(TrackErrorKind kind, std::filesystem::path file,
               TrackErrorReason reason = TrackErrorReason::Unknown,
               TrackPart part = TrackPart::None, int systemError = 0);

    TrackErrorKind kind() const noexcept { return m_kind; }
    const std::filesystem::path& file() const noexcept { return m_file; }
    TrackErrorReason reason() const noexcept { return m_reason; }
    TrackPart part() const noexcept { return m_part; }
    // The system's error code (errno, or GetLastError on Windows) for SystemError.
    int systemError() const noexcept { return m_systemError; }

  private:
    TrackErrorKind m_kind;
    std::filesystem::path m_file;
    TrackErrorReason m_reason;
    TrackPart m_part;
    int m_systemError;
};

// A path as UTF-8 text, for messages and output.
std::string displayName(const std::filesystem::path& path);

} // namespace mc
