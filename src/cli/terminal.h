#pragma once
// Whether the overwrite question can be asked: standard input is a terminal someone types at;
// and whether the progress of a long batch can be shown: standard error is a terminal. The
// system's side is in terminal_posix.cpp and terminal_windows.cpp.

namespace mc {

bool standardInputIsTerminal();
bool standardErrorIsTerminal();

} // namespace mc
