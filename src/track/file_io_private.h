#pragma once
// What the shared part of the file layer (file_io.cpp) and its system parts
// (file_io_posix.cpp, file_io_windows.cpp) share. Private to src/track.

#include "file_io.h"
#include "track_error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace mc::file_io_detail {

inline constexpr std::string_view kTempPrefix = ".circuiteer-";
inline constexpr std::string_view kTempSuffix = ".tmp";
// The random part of a temporary's name: always this many of these (lower case only, as
// Windows does not tell case apart), some 62 bits, so that no name a user gives a file
// matches by accident.
inline constexpr std::size_t kTempRandomLength = 12;
inline constexpr std::string_view kTempRandomDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
inline constexpr unsigned kTempAttempts = 100;

// Set by useNamedTemporaryFiles (tests): a named temporary file from the start.
extern std::atomic<bool> g_namedTemporaries;

// This process's number (system part).
unsigned long processId();

// What the build puts before the process's number in its temporaries' names: nothing on
// POSIX, "w" on Windows, so that each build tells the other's temporaries (a run under
// wine beside a native one) from its own.
std::string_view temporaryBuildMark();

// A name of the writer's exact shape, ".circuiteer-" [mark] process "-" random ".tmp", the
// process in decimal digits and the random part of kTempRandomLength kTempRandomDigits,
// taken apart.
struct TemporaryNameParts {
    bool windowsBuild = false;
    unsigned long process = 0;
};
std::optional<TemporaryNameParts> parseTemporaryName(std::string_view name);

// How long a temporary the sweep cannot prove dead stays untouched since it was last written
// to: on Windows one of the other build's (under wine), on POSIX every one, since a lock is
// not seen across machines on some network and FUSE file systems, and another program may
// hold the file open without one. Ten minutes is far longer than any write of ours leaves
// its temporary unwritten, and a killed run's leftovers still go the same day.
inline constexpr long long kUnprovenTemporaryAgeSeconds = 10 * 60;

// A name for the temporary file; random so that two runs never pick the same one, and with
// the process's number, which tells a forked child's names from its parent's.
std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned attempt);

// Calls the hook of setBeforeNamingHookForTests, if one is set, with `target`: just before a
// new file takes the target's name, or an in-place fill writes the bytes that make the file
// what it is (fillEmptyFileInPlace).
void runBeforeNamingHook(const std::filesystem::path& target);

// Calls the hook of setAfterLastLookHookForTests, if one is set, with `target`: after the
// last look at a name that a replacement takes, just before the rename.
void runAfterLastLookHook(const std::filesystem::path& target);

// The folder a target is written in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& target);

// Removes the stale temporaries of a folder the first time this process writes into it.
void sweepFolderOnce(const std::filesystem::path& target);

// What a failure of the system (errno, or GetLastError on Windows) means for the user
// (system part); SystemError where nothing more fits.
TrackErrorReason reasonOf(std::int64_t error, const std::filesystem::path& file);

TrackError systemFailure(TrackErrorKind kind, const std::filesystem::path& file,
                         std::int64_t error);

// Refuses a target that a replacement must not take: anything but a regular file, a file
// protected against writing (and on Windows a device name). Throws TrackError(Create).
void refuseTarget(const std::filesystem::path& target, const FileProbe& probe);

} // namespace mc::file_io_detail
