/*
 * Tests how a language code is derived from the locale variables and which codes have a catalogue.
 * The variables come from a map through a lookup function, so neither the environment of the
 * process nor its installed locales affect the result.
 */
#include "text/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace mc::text {
namespace {

struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    const char* language;
};

TEST(LanguageFromEnvironment, FollowsTheVariablesAsGettextReadsThem) {
    // The first non-empty one of LC_ALL, LC_MESSAGES and LANG gives the locale, and only its
    // language part counts. LANGUAGE is then searched from the left: in "fr:de_AT:en" fr has no
    // catalogue and de_AT gives de. In "en:de" the search must stop at en although English has no
    // catalogue, or de would win. With no locale variable set at all, LANGUAGE still counts,
    // unlike with an explicit C.
    const EnvironmentCase cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_AT.UTF-8"}}, "de"}, // whether or not the system has that locale
        {{{"LANG", "de_CH.ISO-8859-1@euro"}}, "de"},
        {{{"LANG", "de"}}, "de"},
        {{{"LANG", "en_GB.UTF-8"}}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}}, "en"}, // no French catalogue
        {{{"LANG", "C"}}, "en"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LANG", ""}}, "en"},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "C"}}, "de"},
        {{{"LC_MESSAGES", "C"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "C"}, {"LANG", "C"}}, "de"},
        {{{"LC_ALL", "C"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, "de"}, // empty counts as unset
        // LANGUAGE's list comes first, unless the locale is C.
        {{{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, "de"},
        {{{"LANGUAGE", "de"}}, "de"},
        {{{"LANGUAGE", "de"}, {"LANG", "C"}}, "en"},
        {{{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LANGUAGE", "fr:de_AT:en"}, {"LANG", "fr_FR.UTF-8"}}, "de"},
        {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LANGUAGE", "en_GB"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LANGUAGE", "fr:it"}, {"LANG", "de_DE.UTF-8"}}, "de"}, // none of the list: the locale's
        {{{"LANGUAGE", ""}, {"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANGUAGE", ":de:"}, {"LANG", "en_US.UTF-8"}}, "de"},
    };
    for (const EnvironmentCase& c : cases) {
        const std::string language =
            languageFromEnvironment([&](const char* name) -> std::optional<std::string> {
                const auto found = c.variables.find(name);
                // An absent variable is reported as nullopt and an empty one as an empty string,
                // so the rows with "" really test that case.
                if (found == c.variables.end())
                    return std::nullopt;
                return found->second;
            });
        // Lists the row's variables, since the expected language alone would not tell which row
        // failed.
        std::string shown;
        for (const auto& [name, value] : c.variables)
            shown += name + "=" + value + " ";
        EXPECT_EQ(language, c.language) << shown;
    }
}

TEST(HasCatalogue, GermanOnlyBesideEnglish) {
    EXPECT_TRUE(hasCatalogue("de"));
    EXPECT_FALSE(hasCatalogue("en")); // the messages themselves
    EXPECT_FALSE(hasCatalogue("fr"));
    // The empty string and "d" are both beginnings of "de"; a comparison by prefix would accept
    // them.
    EXPECT_FALSE(hasCatalogue(""));
    EXPECT_FALSE(hasCatalogue("d"));
}

} // namespace
} // namespace mc::text
