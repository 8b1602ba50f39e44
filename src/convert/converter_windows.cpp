#include "converter_platform.h"

namespace mc {

// Drive letters, "\" and "/" alike, and "\\?\" names: every name goes through the
// normalising of the standard library.
bool plainlyNormal(const std::filesystem::path::string_type& /*text*/) {
    return false;
}

} // namespace mc
