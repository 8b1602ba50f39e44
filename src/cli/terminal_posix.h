#pragma once
// Terminals on POSIX systems.

namespace mc {

// True for a descriptor open on a terminal: not for files, pipes or /dev/null.
bool isTerminal(int fd);

} // namespace mc
