#include "output_name.h"

namespace mc {

namespace fs = std::filesystem;

std::filesystem::path outputFileName(const fs::path& source, const ConversionOptions& options,
                                     std::uint16_t version) {
    fs::path::string_type name = source.filename().native();
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    const auto append = [&name](const std::string& text) {
        for (const char c : text)
            name.push_back(static_cast<fs::path::value_type>(c));
    };
    append(" ");
    append(outputLetters(options, version));
    append(".trk");
    fs::path output = source;
    output.replace_filename(name);
    return output;
}

} // namespace mc
