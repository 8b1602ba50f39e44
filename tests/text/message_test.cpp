/*
 * Tests the filling of placeholders, the writing of numbers and the choice between a message and
 * its translation. The current language is shared state that number, fill and tr read, so German
 * expectations stand in the scope of a LanguageGuard and English ones outside it.
 */
#include "support/language_guard.h"
#include "text/message.h"

#include <gtest/gtest.h>

#include <string>

namespace mc::text {
namespace {

TEST(Fill, PutsEachValueWhereItsNameStands) {
    EXPECT_EQ(fill("{b} before {a}", {{"a", "1"}, {"b", "2"}}), "2 before 1");
    EXPECT_EQ(fill("{a}{a}", {{"a", "x"}}), "xx");
    EXPECT_EQ(fill("no placeholder", {{"a", "x"}}), "no placeholder");
    EXPECT_EQ(fill("", {}), "");
}

TEST(Fill, DoubledBracesStandForOneAndUnknownNamesStay) {
    EXPECT_EQ(fill("{{a}} is {a}", {{"a", "x"}}), "{a} is x");
    EXPECT_EQ(fill("}} {{", {}), "} {");
    EXPECT_EQ(fill("{missing} {a}", {{"a", "x"}}), "{missing} x");
    // A brace without its partner is plain text, even where the name behind it has a value.
    EXPECT_EQ(fill("open { end", {}), "open { end");
    EXPECT_EQ(fill("{a", {{"a", "x"}}), "{a");
}

TEST(Fill, AValueIsNotReadAgainForPlaceholders) {
    // The value of a contains "{b}", and b has a value too; a second pass over the result would
    // give "2 2". Values such as file names may thus contain braces.
    EXPECT_EQ(fill("{a} {b}", {{"a", "{b}"}, {"b", "2"}}), "{b} 2");
}

struct NumberCase {
    long long n;
    const char* english;
    const char* german;
};

TEST(Number, ThousandsAreSeparatedAsTheLanguageWritesThem) {
    // The rows lie on both sides of each new separator, such as 999 and 1000. The last one is the
    // lowest long long, written as a difference because its magnitude does not fit the type; for
    // the same reason number cannot simply negate it.
    const NumberCase cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {1234, "1,234", "1.234"},
        {20000, "20,000", "20.000"},
        {99999, "99,999", "99.999"},
        {100000, "100,000", "100.000"},
        {999999, "999,999", "999.999"},
        {1000000, "1,000,000", "1.000.000"},
        {-1, "-1", "-1"},
        {-1234, "-1,234", "-1.234"},
        {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(number(c.n), c.english) << c.n;
        // The guard ends with each round, so the next row's English check finds English again.
        test::LanguageGuard german("de");
        EXPECT_EQ(number(c.n), c.german) << c.n;
    }
    // The largest unsigned value, which would turn into -1 if it went through long long.
    EXPECT_EQ(number(18446744073709551615ULL), "18,446,744,073,709,551,615");
}

TEST(Number, AnIntegerArgumentIsWrittenAsANumber) {
    EXPECT_EQ(fill("{n} of {total}", {{"n", 1234}, {"total", std::size_t{20000}}}),
              "1,234 of 20,000");
    test::LanguageGuard german("de");
    // Only the numbers follow the language here: fill looks up no translation, so "of" stays.
    EXPECT_EQ(fill("{n} of {total}", {{"n", 1234}, {"total", std::size_t{20000}}}),
              "1.234 of 20.000");
}

TEST(Tr, EnglishIsTheMessageItselfFilled) {
    EXPECT_EQ(tr("A message no catalogue has: {x}", {{"x", "1"}}), "A message no catalogue has: 1");
    EXPECT_EQ(trn("{n} file", "{n} files", 1, {{"n", 1}}), "1 file");
    // Zero takes the plural in English; only 1 takes the singular.
    EXPECT_EQ(trn("{n} file", "{n} files", 0, {{"n", 0}}), "0 files");
    EXPECT_EQ(trn("{n} file", "{n} files", 2, {{"n", 2}}), "2 files");
}

TEST(Tr, AMessageTheCatalogueLacksStaysEnglish) {
    test::LanguageGuard german("de");
    EXPECT_EQ(tr("A message no catalogue has: {x}", {{"x", "1"}}), "A message no catalogue has: 1");
    EXPECT_EQ(trn("A message {n}", "Messages {n}", 2, {{"n", 2}}), "Messages 2");
}

TEST(Language, OneWithoutACatalogueIsEnglish) {
    setLanguage("fr");
    EXPECT_EQ(language(), "en");
    setLanguage("de");
    EXPECT_EQ(language(), "de");
    // Coming from German, this shows that an empty code switches back and does not merely leave
    // the language as it was. It also leaves English behind for later tests, as no guard is used
    // here.
    setLanguage("");
    EXPECT_EQ(language(), "en");
    EXPECT_EQ(number(1234), "1,234");
}

} // namespace
} // namespace mc::text
