#pragma once
// The program's own texts as messages of one catalogue (po/, gettext's format): each a whole
// sentence in English, looked up in the catalogue of the chosen language. Placeholders are
// named, "{file}", and filled by name, so a translation may put them in any order; "{{" and
// "}}" stand for a brace. Numbers are written as the language writes them (1,234; 1.234).

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mc::text {

// A placeholder's value: a text as it stands, or a whole number written by the language.
struct Arg {
    Arg(std::string_view key, std::string text) : name(key), value(std::move(text)) {}
    Arg(std::string_view key, std::string_view text) : name(key), value(text) {}
    Arg(std::string_view key, const char* text) : name(key), value(text) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Arg(std::string_view key, T number);

    std::string_view name;
    std::string value;
};

// The message `id` in the chosen language (`id` itself in English, or when the catalogue
// lacks it), its placeholders filled.
std::string tr(std::string_view id, std::initializer_list<Arg> args = {});
// The same with the form for `n` chosen by the catalogue's plural rule; English takes
// `singular` for 1 and `plural` otherwise. `n` fills no placeholder by itself: pass it too.
std::string trn(std::string_view singular, std::string_view plural, unsigned long long n,
                std::initializer_list<Arg> args = {});

// The message `id` of `context` (for a short text that means different things in different
// places, such as a single word or sign).
std::string trc(std::string_view context, std::string_view id,
                std::initializer_list<Arg> args = {});

// Marks `id` as a message where it is kept in a table, to be translated with tr() where it is
// shown; returns it as it is.
constexpr std::string_view mark(std::string_view id) {
    return id;
}

// A list as the language joins it: "a", "a and b", "a, b and c".
std::string listText(const std::vector<std::string>& items);

// A whole number with the language's thousands separator: "20,000", German "20.000".
std::string number(long long n);
std::string number(unsigned long long n);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string number(T n) {
    if constexpr (std::signed_integral<T>)
        return number(static_cast<long long>(n));
    else
        return number(static_cast<unsigned long long>(n));
}

// Fills the placeholders of `pattern` (a message already translated). A placeholder that no
// argument names is left as it stands.
std::string fill(std::string_view pattern, std::initializer_list<Arg> args);

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) Arg::Arg(std::string_view key, T number)
    : name(key), value(text::number(number)) {}

} // namespace mc::text
