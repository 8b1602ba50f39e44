/*
 * Judges whether a POSIX name is already normal, in one pass over its parts.
 */
#include "converter_platform.h"

#include <string_view>

namespace mc {

bool plainlyNormal(const std::filesystem::path::string_type& text) {
    if (text.empty())
        return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/')
            continue;
        const std::string_view part(text.data() + start, i - start);
        // Only a leading separator may leave an empty part: "/a" passes, "a/" and "a//b" fail.
        if ((part.empty() && i != 0) || part == "." || part == "..")
            return false;
        start = i + 1;
    }
    return true;
}

} // namespace mc
