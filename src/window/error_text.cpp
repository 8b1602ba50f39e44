#include "window/error_text.h"

#include "convert/failure_text.h"
#include "track/track_error.h"

namespace mc {

std::string errorBoxText(const std::string& message) {
    // Compared as unsigned bytes: the first byte of a UTF-8 sequence (an umlaut) sorts after
    // "." too, as the character does in the platform's code page.
    if (!message.empty() &&
        static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

std::string conversionErrorBoxText(const std::exception& error, const std::string& track) {
    const std::string platformText = errorBoxText(error.what());
    if (const auto* trackError = dynamic_cast<const TrackError*>(&error)) {
        // The file by its bare name, as the status line names it; the platform's line above
        // keeps the full name where it gives one.
        const TrackError bare(trackError->kind(), trackError->file().filename(),
                              trackError->reason(), trackError->part(), trackError->systemError());
        return platformText + "\n\n" + failureText(bare);
    }
    if (track.empty())
        return platformText;
    return platformText + "\n\n" + track;
}

} // namespace mc
