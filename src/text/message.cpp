/*
 * Holds the program's chosen language with its catalogue, and builds the texts shown in it.
 * setLanguage replaces that shared state without locking; tr, trc and trn read it, look the
 * message up and pass the translation, or the English text when there is none, through fill.
 * Numbers and lists are built on the same lookups, so their separators and joining words come from
 * the catalogue too.
 */
#include "message.h"

#include "catalogue.h"
#include "language.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace mc {
// The compiled catalogues the build embeds (po/*.po through msgfmt).
extern const unsigned char kCatalogueDe[];
extern const std::size_t kCatalogueDeSize;
} // namespace mc

namespace mc::text {

namespace {

struct EmbeddedCatalogue {
    std::string_view language;
    const unsigned char* bytes;
    // A pointer, so the size is read when a catalogue is opened and not while the table is being
    // initialised.
    const std::size_t* size;
};

const std::array kEmbedded{EmbeddedCatalogue{"de", kCatalogueDe, &kCatalogueDeSize}};

struct Chosen {
    std::string language = "en";
    std::unique_ptr<Catalogue> catalogue; // none for English
};

// Created at the first call, so it is ready however early a text is asked for.
Chosen& chosen() {
    static Chosen instance;
    return instance;
}

// gettext keeps a message of a context under "context\x04id".
std::string contextKey(std::string_view context, std::string_view id) {
    std::string key(context);
    key += '\x04';
    key += id;
    return key;
}

// Puts a separator wherever the digits left are a multiple of three: 1234567 has seven, so they go
// before indexes 1 and 4, giving 1,234,567.
template <typename Digits> std::string grouped(Digits digits, bool negative) {
    const std::string separator = trc("thousands separator", ",");
    std::string written;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            written += separator;
        written += digits[i];
    }
    return negative ? "-" + written : written;
}

} // namespace

std::optional<Catalogue> embeddedCatalogue(std::string_view language) {
    for (const EmbeddedCatalogue& embedded : kEmbedded)
        if (embedded.language == language)
            return Catalogue(embedded.bytes, *embedded.size);
    return std::nullopt;
}

bool hasCatalogue(std::string_view language) {
    for (const EmbeddedCatalogue& embedded : kEmbedded)
        if (embedded.language == language)
            return true;
    return false;
}

void setLanguage(std::string_view language) {
    Chosen& current = chosen();
    // The catalogue is parsed before anything is replaced, so if parsing throws, the former
    // language stays in force.
    if (std::optional<Catalogue> catalogue = embeddedCatalogue(language)) {
        current.catalogue = std::make_unique<Catalogue>(std::move(*catalogue));
        current.language = std::string(language);
        return;
    }
    current.catalogue.reset();
    current.language = "en";
}

std::string_view language() {
    // The view points into the shared state; do not keep it across a setLanguage.
    return chosen().language;
}

void useSystemLanguage() {
    setLanguage(systemLanguage());
}

// Goes through the pattern once and does not rescan inserted values, so braces within a value stay
// as they are.
std::string fill(std::string_view pattern, std::initializer_list<Arg> args) {
    std::string filled;
    filled.reserve(pattern.size());
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char c = pattern[at];
        // Doubled braces are tested before placeholders: "{{n}}" comes out as "{n}" and is not
        // filled.
        if ((c == '{' || c == '}') && at + 1 < pattern.size() && pattern[at + 1] == c) {
            filled += c;
            at += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = pattern.find('}', at);
            if (close != std::string_view::npos) {
                const std::string_view name = pattern.substr(at + 1, close - at - 1);
                const Arg* match = nullptr;
                for (const Arg& arg : args)
                    if (arg.name == name)
                        match = &arg;
                if (match) {
                    filled += match->value;
                    at = close + 1;
                    continue;
                }
            }
        }
        // A brace that starts no known placeholder is copied alone and scanning resumes right
        // after it, so in "{x {file}" the file is still filled.
        filled += c;
        ++at;
    }
    return filled;
}

std::string tr(std::string_view id, std::initializer_list<Arg> args) {
    const Catalogue* catalogue = chosen().catalogue.get();
    const std::optional<std::string_view> translation =
        catalogue ? catalogue->find(id) : std::nullopt;
    return fill(translation.value_or(id), args);
}

std::string trc(std::string_view context, std::string_view id, std::initializer_list<Arg> args) {
    const Catalogue* catalogue = chosen().catalogue.get();
    // The key is a temporary, but the view found points into the catalogue and outlives it.
    const std::optional<std::string_view> translation =
        catalogue ? catalogue->find(contextKey(context, id)) : std::nullopt;
    return fill(translation.value_or(id), args);
}

std::string trn(std::string_view singular, std::string_view plural, unsigned long long n,
                std::initializer_list<Arg> args) {
    const Catalogue* catalogue = chosen().catalogue.get();
    const std::optional<std::string_view> translation =
        catalogue ? catalogue->findPlural(singular, n) : std::nullopt;
    // Without a translated form the English rule applies, so 0 takes the plural.
    return fill(translation.value_or(n == 1 ? singular : plural), args);
}

// For a, b, c the loop makes "a, b" and stops before the last item, which the final message joins
// as "a, b and c".
std::string listText(const std::vector<std::string>& items) {
    if (items.empty())
        return {};
    std::string list = items.front();
    for (std::size_t i = 1; i + 1 < items.size(); ++i)
        list = tr("{list}, {next}", {{"list", list}, {"next", items[i]}});
    if (items.size() > 1)
        list = tr("{list} and {last}", {{"list", list}, {"last", items.back()}});
    return list;
}

std::string number(unsigned long long n) {
    return grouped(std::to_string(n), false);
}

std::string number(long long n) {
    // Negating as unsigned keeps the smallest value in range: -1234 becomes 1234, and the sign is
    // put back in front.
    if (n >= 0)
        return number(static_cast<unsigned long long>(n));
    // The magnitude without overflow at the smallest value.
    return grouped(std::to_string(0ULL - static_cast<unsigned long long>(n)), true);
}

} // namespace mc::text
