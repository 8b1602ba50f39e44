#pragma once
// circuiteer: converts track files without a window, or prints what they hold.

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace mc {

struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool interactive;           // standard input is a terminal: the overwrite question may be asked
    bool errIsTerminal = false; // standard error is a terminal: a long batch shows its progress
    std::function<std::chrono::steady_clock::time_point()> now = &std::chrono::steady_clock::now;
};

// The exit statuses of circuiteer.
namespace exit_status {
inline constexpr int kHandled = 0; // every file was handled (a kept file counts as handled)
inline constexpr int kFailed = 1;  // a file failed, or the output could not be written
inline constexpr int kUsage = 2;   // the command line is not one circuiteer takes
} // namespace exit_status

// Runs the command line on `args` (without the program name; UTF-8 file names).
// Returns the exit status: exit_status::kHandled when every file was handled, kFailed when
// any file failed, kUsage on a usage error.
int runCli(const std::vector<std::string>& args, CliStreams streams);

} // namespace mc
