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
    if (options.mirror)
        letters += 'M';
    if (options.reverse)
        letters += 'R';
    if (needsUpgrade(version))
        letters += 'U';
    return letters;
}

} // namespace mc
