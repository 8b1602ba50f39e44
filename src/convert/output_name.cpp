#include "output_name.h"

namespace mc {

namespace fs = std::filesystem;

std::filesystem::path outputFileName(const fs::path& source, bool mirror, bool reverse,
                                     bool upgrade) {
    fs::path::string_type name = source.filename().native();
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    const auto append = [&name](const char* text) {
        for (; *text; ++text)
            name.push_back(static_cast<fs::path::value_type>(*text));
    };
    append(" ");
    if (mirror)
        append("M");
    if (reverse)
        append("R");
    if (upgrade)
        append("U");
    append(".trk");
    fs::path output = source;
    output.replace_filename(name);
    return output;
}

} // namespace mc
