/*
 * Picks a language code from environment variables, which come through a callback, so the choice
 * does not depend on where they are stored. The locale is settled first, as it can rule out the
 * LANGUAGE list, and is the fallback after it.
 */
#include "language.h"

namespace mc::text {

namespace {

// "de_CH.ISO-8859-1@euro" -> "de".
std::string languagePart(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@");
    return std::string(locale.substr(0, end));
}

} // namespace

std::string languageFromEnvironment(const Environment& variable) {
    // A variable set to an empty text counts as unset, so the next one is asked.
    const auto set = [&](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = variable(name);
        if (value && value->empty())
            return std::nullopt;
        return value;
    };
    std::optional<std::string> locale = set("LC_ALL");
    if (!locale)
        locale = set("LC_MESSAGES");
    if (!locale)
        locale = set("LANG");
    if (locale && (*locale == "C" || *locale == "POSIX" || locale->starts_with("C.")))
        return "en";
    if (const std::optional<std::string> list = set("LANGUAGE")) {
        std::string_view rest = *list;
        // With "fr:de" and a catalogue for de alone, fr is passed over and "de" returned.
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string language = languagePart(rest.substr(0, colon));
            if (language == "en" || hasCatalogue(language))
                return language;
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    if (locale) {
        const std::string language = languagePart(*locale);
        if (hasCatalogue(language))
            return language;
    }
    return "en";
}

} // namespace mc::text
