/*
 * Asks isatty about the standard streams' descriptors; a closed descriptor counts as no terminal.
 */
#include "terminal.h"
#include "terminal_posix.h"

#include <unistd.h>

namespace mc {

bool isTerminal(int fd) {
    return isatty(fd) == 1;
}

bool standardInputIsTerminal() {
    return isTerminal(STDIN_FILENO);
}

bool standardErrorIsTerminal() {
    return isTerminal(STDERR_FILENO);
}

} // namespace mc
