/*
 * Builds the names of files that belong beside a source track, without touching the disk itself.
 * One helper cuts the source's name, adds blank, letters and ending, and puts the result in place
 * of the file-name part, so the folder is kept. The test for outputs builds the name anew and
 * compares, so it follows any change to the naming.
 */
#include "output_name.h"

#include <string_view>

namespace mc {

namespace fs = std::filesystem;

namespace {

// The source's file name less its last four characters, whatever they are.
fs::path::string_type stemOf(const fs::path& source) {
    fs::path::string_type name = source.filename().native();
    // A name of four characters or fewer becomes empty instead of wrapping the unsigned size.
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    return name;
}

void append(fs::path::string_type& name, std::string_view text) {
    // Widening one char at a time is right for ASCII only, which the blank and the endings are.
    for (const char c : text)
        name.push_back(static_cast<fs::path::value_type>(c));
}

// `source` in its folder under the name `stem`, then `letters` (after a blank when
// `blank`) and `ending`.
fs::path beside(const fs::path& source, const std::string& letters, bool blank,
                std::string_view ending) {
    fs::path::string_type name = stemOf(source);
    if (blank)
        append(name, " ");
    append(name, letters);
    append(name, ending);
    fs::path output = source;
    output.replace_filename(name);
    return output;
}

} // namespace

fs::path outputFileName(const fs::path& source, const ConversionOptions& options,
                        std::uint16_t version) {
    return beside(source, outputLetters(options, version), true, ".trk");
}

fs::path outputNamePrefix(const fs::path& source) {
    return beside(source, "", true, "");
}

bool isOutputOf(const fs::path& candidate, const fs::path& source, const ConversionOptions& options,
                std::uint16_t version) {
    // outputFileName yields a name even when nothing is to be written, so the name alone cannot
    // decide.
    return !nothingToWrite(options, version) &&
           candidate == outputFileName(source, options, version);
}

fs::path pictureFileName(const fs::path& source, const ConversionOptions& options,
                         std::uint16_t version) {
    const std::string letters = outputLetters(options, version);
    return beside(source, letters, !letters.empty(), ".png");
}

} // namespace mc
