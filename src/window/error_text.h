#pragma once
// The text of the error box.

#include <string>

namespace mc {

// The message, with "." appended when its last character sorts after "." (so "...gelesen
// werden" ends in ".", while "...Lesefehler." and a text ending in ")" keep theirs).
std::string errorBoxText(const std::string& message);

} // namespace mc
