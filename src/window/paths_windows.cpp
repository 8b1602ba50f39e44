// The separators of Windows names: "\" as written, "/" as read too, and the ":" after a
// drive letter ("D:Oval.trk" names Oval.trk in drive D's current folder).

#include "window/paths.h"

namespace mc::paths {

char separator() {
    return '\\';
}

bool isSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

} // namespace mc::paths
