#pragma once
// What the converter does differently by system: converter_posix.cpp and
// converter_windows.cpp hold it.

#include <filesystem>

namespace mc {

// True for a name that is its own lexically normal form at a glance: no part "." or "..",
// no empty part (a doubled separator, or one at the end). Names are mostly such, and
// need no normalising. Only POSIX names are judged; on Windows every name is normalised.
bool plainlyNormal(const std::filesystem::path::string_type& text);

} // namespace mc
