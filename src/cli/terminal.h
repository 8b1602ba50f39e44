#pragma once
// Whether the overwrite question can be asked: standard input is a terminal someone types at.

namespace mc {

#ifdef _WIN32
// True for a console. The NUL device, files and pipes are not: NUL is a character device
// too, so the type of the file alone does not tell.
bool isTerminal(void* handle);
#else
bool isTerminal(int fd);
#endif

bool standardInputIsTerminal();

} // namespace mc
