// The separators of POSIX names: "/" alone.

#include "window/paths.h"

namespace mc::paths {

char separator() {
    return '/';
}

bool isSeparator(char c) {
    return c == '/';
}

} // namespace mc::paths
