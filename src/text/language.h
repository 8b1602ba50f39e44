#pragma once
// Which language the program speaks: the catalogue chosen at start, from the system's
// settings, for the whole program.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mc::text {

// The languages the program has a catalogue for, English (the messages themselves) first.
// A language is its ISO 639 code: "en", "de".
bool hasCatalogue(std::string_view language);

// Makes `language` the program's language; one without a catalogue is English. Call it
// before the program's threads start.
void setLanguage(std::string_view language);
// The program's language: "en" or one that has a catalogue.
std::string_view language();

// The language a POSIX system asks for, from its variables as gettext reads them: the locale
// of messages is LC_ALL, else LC_MESSAGES, else LANG; "C" or "POSIX" there means English
// whatever LANGUAGE says; otherwise the first language of LANGUAGE's list ("de_AT:en") that
// has a catalogue or is English, else the locale's own. Only the language part counts, so
// "de_CH.ISO-8859-1" is German whether or not the system has that locale.
using Environment = std::function<std::optional<std::string>(const char* name)>;
std::string languageFromEnvironment(const Environment& variable);

// The language the user's system asks for: the variables above on Linux, the user's
// language of the interface on Windows. "en" when it names none we have.
std::string systemLanguage();

// setLanguage(systemLanguage()).
void useSystemLanguage();

} // namespace mc::text
