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
    std::string text;
    std::string_view last;
    for (const ConversionOption& option : kConversionOptions) {
        if (!(options.*option.chosen))
            continue;
        if (!last.empty())
            text += (text.empty() ? "" : ", ") + std::string(last);
        last = option.done;
    }
    if (last.empty())
        return text;
    return text.empty() ? std::string(last) : text + " and " + std::string(last);
}

} // namespace mc
