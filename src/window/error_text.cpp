#include "window/error_text.h"

namespace mc {

std::string errorBoxText(const std::string& message) {
    // Compared as unsigned bytes: the first byte of a UTF-8 sequence (an umlaut) sorts after
    // "." too, as the character does in the platform's code page.
    if (!message.empty() &&
        static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

} // namespace mc
