/*
 * Tests the German catalogue built into the program, the evaluator of plural rules and the refusal
 * of damaged catalogue bytes. The catalogue tests walk its entries and compare each translation
 * with the message it belongs to, using the small placeholder reader below, which has a test of
 * its own because the comparison depends on it. The rule and damage tests need no catalogue and
 * feed in literals.
 */
#include "text/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mc::text {
namespace {

// The names of the placeholders of a message, "{{" and "}}" not counted.
std::multiset<std::string> placeholders(std::string_view message) {
    std::multiset<std::string> names;
    for (std::size_t at = 0; at < message.size(); ++at) {
        if (message.substr(at, 2) == "{{" || message.substr(at, 2) == "}}") {
            // Together with the loop's own step this passes both braces, so the second one cannot
            // open a placeholder: in "{{a}} {b}" only b is found.
            ++at;
            continue;
        }
        if (message[at] != '{')
            continue;
        const std::size_t close = message.find('}', at);
        // A brace that is never closed names nothing, and no later one can be closed either.
        if (close == std::string_view::npos)
            break;
        names.insert(std::string(message.substr(at + 1, close - at - 1)));
        at = close;
    }
    return names;
}

// Drops repetitions, since a translation may use a name more or less often than the message does;
// only the set of names has to agree.
std::set<std::string> asSet(const std::multiset<std::string>& names) {
    return {names.begin(), names.end()};
}

TEST(Placeholders, AreReadByName) {
    EXPECT_EQ(placeholders("{a} and {b}{a}"), (std::multiset<std::string>{"a", "a", "b"}));
    EXPECT_EQ(placeholders("{{a}} {b}"), (std::multiset<std::string>{"b"}));
    EXPECT_TRUE(placeholders("none").empty());
}

TEST(GermanCatalogue, EveryTranslationHasTheMessagesPlaceholders) {
    const std::optional<Catalogue> german = embeddedCatalogue("de");
    ASSERT_TRUE(german);
    std::size_t checked = 0;
    for (const auto& [key, entry] : german->entries()) {
        if (entry.id.empty())
            continue; // the header
        const std::set<std::string> wanted = asSet(placeholders(entry.id));
        if (!entry.plural.empty()) {
            EXPECT_EQ(asSet(placeholders(entry.plural)), wanted) << entry.id;
        }
        std::string_view forms = entry.translation;
        std::size_t count = 0;
        // The forms of a plural entry stand in one string, separated by zero bytes. The last form
        // has no zero behind it: substr up to npos then takes the rest, and the loop ends after
        // checking it. An entry without plural passes through once, and an empty translation fails
        // as an empty form.
        for (;;) {
            const std::size_t zero = forms.find('\0');
            const std::string_view form = forms.substr(0, zero);
            EXPECT_FALSE(form.empty()) << entry.id;
            // A plural form may leave the number out ("eine Datei"), no other placeholder.
            std::set<std::string> have = asSet(placeholders(form));
            std::set<std::string> need = wanted;
            // Form 0 is the one for n = 1. Taking "n" out of both sets accepts the form with or
            // without the number, while the second form must still have it if the message does.
            if (!entry.plural.empty() && count == 0) {
                need.erase("n");
                have.erase("n");
            }
            EXPECT_EQ(have, need) << entry.id << " -> " << form;
            ++count;
            if (zero == std::string_view::npos)
                break;
            forms.remove_prefix(zero + 1);
        }
        // Two forms are what the German rule yields, 0 and 1; a missing or extra one would not
        // match it.
        EXPECT_EQ(count, entry.plural.empty() ? 1u : 2u) << entry.id;
        ++checked;
    }
    // Without this a catalogue holding nothing but its header would pass, as the loop would have
    // compared nothing.
    EXPECT_GT(checked, 0u);
}

TEST(GermanCatalogue, PluralRuleIsOneAgainstTheRest) {
    const std::optional<Catalogue> german = embeddedCatalogue("de");
    ASSERT_TRUE(german);
    // The entry with the empty id carries the header, whose text includes the plural rule. The
    // numbers below check that the rule is also applied: 0 is not 1 and so takes form 1.
    const auto header = german->entries().find("");
    ASSERT_NE(header, german->entries().end());
    EXPECT_NE(header->second.translation.find("Plural-Forms: nplurals=2; plural=(n != 1);"),
              std::string::npos);
    EXPECT_EQ(german->pluralForm(0), 1u);
    EXPECT_EQ(german->pluralForm(1), 0u);
    EXPECT_EQ(german->pluralForm(2), 1u);
    EXPECT_EQ(german->pluralForm(1000), 1u);
}

// The picture's label font draws printable ASCII only: the legend's German words keep to it.
TEST(GermanCatalogue, TheLegendsWordsAreAscii) {
    const std::optional<Catalogue> german = embeddedCatalogue("de");
    ASSERT_TRUE(german);
    for (const char* id :
         {"Racing line", "Pit lane", "Checkpoint", "Start/finish", "Grid", "Pit crew", "Object"}) {
        const std::optional<std::string_view> word = german->find(id);
        ASSERT_TRUE(word) << id;
        for (const char c : *word)
            EXPECT_TRUE(c >= 32 && c < 127) << id << " -> " << *word;
    }
    // Guards against a lookup that hands back the English id, which would pass the ASCII check as
    // well.
    EXPECT_EQ(german->find("Racing line"), "Ideallinie");
}

TEST(EmbeddedCatalogue, NoneForEnglish) {
    EXPECT_FALSE(embeddedCatalogue("en"));
    EXPECT_FALSE(embeddedCatalogue("xx"));
}

struct RuleCase {
    const char* rule;
    unsigned long long n;
    unsigned long long form;
};

TEST(PluralRule, EvaluatesCExpressionsOfN) {
    // The rule nests conditions and uses remainders. For 12, n%10 is 2 but n%100 is neither below
    // 10 nor at least 20, so the form is 2; for 22 both parts hold and it is 1. Among the other
    // rows, "n - 1 * 2" with 5 gives 3 only if the product binds tighter than the difference; from
    // left to right it would be 8.
    const char* polish = "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
    const RuleCase cases[] = {
        {"(n != 1)", 0, 1},
        {"(n != 1)", 1, 0},
        {"(n != 1)", 2, 1},
        {"n != 1", 1, 0},
        {"n>1", 0, 0},
        {"n>1", 1, 0},
        {"n>1", 2, 1},
        {"0", 5, 0},
        {polish, 1, 0},
        {polish, 2, 1},
        {polish, 4, 1},
        {polish, 5, 2},
        {polish, 12, 2},
        {polish, 22, 1},
        {polish, 25, 2},
        {"!(n == 1)", 1, 0},
        {"n - 1 * 2", 5, 3},
        {"(n + 1) / 2", 5, 3},
        {"n <= 1 || n >= 10", 10, 1},
        {"n < 2 && n > 0", 1, 1},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(evaluatePluralRule(c.rule, c.n), c.form) << c.rule << " n=" << c.n;
}

TEST(PluralRule, RefusesWhatItCannotRead) {
    // In turn: nothing at all, a missing operand, an open parenthesis, a condition without its
    // second branch, an unknown name, a remainder by zero, and text left over behind a complete
    // expression. The remainder must be caught before it is computed, as dividing by zero is
    // undefined in C++.
    for (const char* rule : {"", "n !=", "(n", "n ? 1", "x", "n % 0", "n 1"})
        EXPECT_THROW(evaluatePluralRule(rule, 1), std::runtime_error) << rule;
}

TEST(Catalogue, RefusesBytesThatAreNone) {
    const unsigned char junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_THROW(Catalogue(junk, sizeof junk), std::runtime_error);
    // The magic number, then tables that lie beyond the bytes.
    const unsigned char truncated[] = {0xde, 0x12, 0x04, 0x95, 0, 0, 0,    0, 5, 0,
                                       0,    0,    0xff, 0,    0, 0, 0xff, 0, 0, 0};
    // The header announces 5 messages and puts both tables at offset 255, while there are only 20
    // bytes.
    EXPECT_THROW(Catalogue(truncated, sizeof truncated), std::runtime_error);
}

} // namespace
} // namespace mc::text
