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

// Runs the command line on `args` (without the program name; UTF-8 file names).
// Returns the exit status: 0 when every file was handled, 1 when any file failed,
// 2 on a usage error.
int runCli(const std::vector<std::string>& args, CliStreams streams);

} // namespace mc
