/*
 * Feeds the process environment to the language choice, a null from getenv becoming an empty
 * optional.
 */
#include "language.h"

#include <cstdlib>

namespace mc::text {

std::string systemLanguage() {
    return languageFromEnvironment([](const char* name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name))
            return std::string(value);
        return std::nullopt;
    });
}

} // namespace mc::text
