/*
 * Answers questions about a conversion by walking kConversionOptions, so letters, words and
 * recoding follow its rows and their order. The upgrade has no row: it depends on the version
 * alone and is handled apart.
 */
#include "conversion_options.h"

#include "track/layout.h"

namespace mc {

bool needsUpgrade(std::uint16_t version) noexcept {
    return version < layout::kVersionWritten;
}

bool nothingToWrite(const ConversionOptions& options, std::uint16_t version) noexcept {
    return !options.any() && !needsUpgrade(version);
}

std::string outputLetters(const ConversionOptions& options, std::uint16_t version) {
    std::string letters;
    for (const ConversionOption& option : kConversionOptions)
        if (options.*option.chosen)
            letters += option.letter;
    // Added after the loop to stand last: an old track with only reversing chosen gives "RU", with
    // no option just "U".
    if (needsUpgrade(version))
        letters += 'U';
    return letters;
}

bool recodesCellMap(const ConversionOptions& options) noexcept {
    for (const ConversionOption& option : kConversionOptions)
        if (options.*option.chosen && option.recodesCellMap)
            return true;
    return false;
}

std::string optionsText(const ConversionOptions& options) {
    std::vector<std::string> done;
    for (const ConversionOption& option : kConversionOptions)
        if (options.*option.chosen)
            done.push_back(text::tr(option.done));
    return text::listText(done);
}

} // namespace mc
