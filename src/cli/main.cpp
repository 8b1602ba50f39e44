#include "cli.h"
#include "terminal.h"
#include "text/language.h"

#include <iostream>

#ifdef _WIN32
#include "platform/utf16.h"

#include <windows.h>

#ifdef __MINGW32__
// cmd.exe hands "*.trk" over as it stands; the C runtime expands it, as a POSIX shell would
// (with MSVC, wsetargv.obj does the same).
extern "C" {
int _dowildcard = -1;
}
#endif

// Windows hands over the arguments in UTF-16; they reach the command line as UTF-8 so that
// names outside the ANSI code page survive.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(mc::platform::narrow(argv[i]));
    SetConsoleOutputCP(CP_UTF8);
    mc::text::useSystemLanguage();
    return mc::runCli(args, {std::cin, std::cout, std::cerr, mc::standardInputIsTerminal(),
                             mc::standardErrorIsTerminal()});
}
#else
#include "track/file_io.h"

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Interrupted in the middle of a write: the target is still as it was; the temporary file
// goes too, then the signal takes its usual course.
extern "C" void onInterrupt(int signal) {
    mc::discardPendingTemporaryFile();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // A batch loads, mirrors and writes one track after another, each with a cell map list
    // of up to 512 KiB. By default glibc maps such a block afresh from the system for every
    // track and hands it back after, so each of its pages faults in again: most of the time
    // of a batch of large maps. Kept in the heap, the blocks are used again.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, onInterrupt);
    // A write past the file size limit (ulimit -f), to an output or to standard output and
    // error redirected into a file, fails (EFBIG) and is reported with status 1, rather than
    // ending the process at once, with no word, half written.
    std::signal(SIGXFSZ, SIG_IGN);
    mc::text::useSystemLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return mc::runCli(args, {std::cin, std::cout, std::cerr, mc::standardInputIsTerminal(),
                             mc::standardErrorIsTerminal()});
}
#endif
