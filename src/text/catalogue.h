#pragma once
// One compiled catalogue (gettext's .mo format) read from bytes the program carries.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mc::text {

class Catalogue {
  public:
    // Reads the .mo bytes; throws std::runtime_error when they are no catalogue.
    Catalogue(const unsigned char* bytes, std::size_t size);

    // The translation of `id` (for a plural message: of its singular), none when missing or
    // empty.
    std::optional<std::string_view> find(std::string_view id) const;
    // The form for `n` of the plural message `singular`, by the catalogue's plural rule.
    std::optional<std::string_view> findPlural(std::string_view singular,
                                               unsigned long long n) const;
    // Which form the plural rule gives `n` (0 for the first).
    unsigned long long pluralForm(unsigned long long n) const;

    struct Entry {
        std::string id;          // for a plural message, the singular
        std::string plural;      // empty for a message without plural forms
        std::string translation; // the plural forms joined by '\0'
    };
    // Every message, the header (id "") included, for checks of the catalogue itself.
    const std::unordered_map<std::string, Entry>& entries() const { return m_entries; }

  private:
    std::unordered_map<std::string, Entry> m_entries;
    std::string m_pluralRule; // the C expression of "Plural-Forms: ... plural=...;"
};

// The catalogue the program carries for `language`; none for English and for a language
// without one.
std::optional<Catalogue> embeddedCatalogue(std::string_view language);

// Evaluates a plural rule (a C expression in n: ?:, ||, &&, comparisons, + - * / %, !,
// parentheses); throws std::runtime_error on one it cannot read.
unsigned long long evaluatePluralRule(std::string_view rule, unsigned long long n);

} // namespace mc::text
