#pragma once
// Terminals on Windows.

namespace mc {

// True for a console. The NUL device, files and pipes are not: NUL is a character device
// too, so the type of the file alone does not tell. `handle` is a HANDLE.
bool isTerminal(void* handle);

} // namespace mc
