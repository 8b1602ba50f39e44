// Names as the terminal shows them, range by range and bound by bound: every C0 character,
// DEL and every C1 character is escaped, what lies next to those ranges is not, and each byte
// that is no UTF-8 is escaped by itself.

#include "convert/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace mc {
namespace {

// "\xHH" for `byte`, written out here rather than taken from the code.
std::string escaped(unsigned byte) {
    const char* digits = "0123456789ABCDEF";
    return std::string("\\x") + digits[byte / 16] + digits[byte % 16];
}

TEST(TerminalTextRanges, EveryC0CharacterIsEscaped) {
    for (unsigned c = 0x00; c <= 0x1F; ++c) {
        const std::string text(1, static_cast<char>(c));
        const std::string expected = c == 0x09   ? "\\t"
                                     : c == 0x0A ? "\\n"
                                     : c == 0x0D ? "\\r"
                                                 : escaped(c);
        EXPECT_EQ(terminalText("a" + text + "b"), "a" + expected + "b") << c;
    }
    // The bounds themselves.
    EXPECT_EQ(terminalText(std::string(1, '\0')), "\\x00");
    EXPECT_EQ(terminalText("\x1F"), "\\x1F");
}

TEST(TerminalTextRanges, PrintableAsciiStaysAndDelIsEscaped) {
    for (unsigned c = 0x20; c <= 0x7E; ++c) {
        const std::string text(1, static_cast<char>(c));
        EXPECT_EQ(terminalText(text), text) << c;
    }
    EXPECT_EQ(terminalText(" "), " ");        // 0x20, the first that stays
    EXPECT_EQ(terminalText("~"), "~");        // 0x7E, the last
    EXPECT_EQ(terminalText("\x7F"), "\\x7F"); // DEL
    EXPECT_EQ(terminalText("\\"), "\\");      // a backslash stays as it is
}

TEST(TerminalTextRanges, EveryC1CharacterIsEscapedByteByByte) {
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    for (unsigned second = 0x80; second <= 0x9F; ++second) {
        const std::string text = {'\xC2', static_cast<char>(second)};
        EXPECT_EQ(terminalText("x" + text + "y"), "x\\xC2" + escaped(second) + "y") << second;
    }
    EXPECT_EQ(terminalText("\xC2\x80"), "\\xC2\\x80"); // U+0080, the first
    EXPECT_EQ(terminalText("\xC2\x9F"), "\\xC2\\x9F"); // U+009F, the last
    EXPECT_EQ(terminalText("\xC2\xA0"), "\xC2\xA0");   // U+00A0, the first after them, stays
    EXPECT_EQ(terminalText("\xC2\xBF"), "\xC2\xBF");   // U+00BF
    EXPECT_EQ(terminalText("\xC3\x80"), "\xC3\x80");   // U+00C0: a C3 lead is no C1
    EXPECT_EQ(terminalText("\xC3\x9F"), "\xC3\x9F");   // U+00DF "ß"
}

TEST(TerminalTextRanges, WellFormedUtf8AtEachBoundStays) {
    for (const char* text : {
             "\xDF\xBF",         // U+07FF, the last of two bytes
             "\xE0\xA0\x80",     // U+0800, the first of three
             "\xED\x9F\xBF",     // U+D7FF, the last before the surrogates
             "\xEE\x80\x80",     // U+E000, the first after them
             "\xEF\xBF\xBF",     // U+FFFF
             "\xF0\x90\x80\x80", // U+10000, the first of four
             "\xF4\x8F\xBF\xBF", // U+10FFFF, the last there is
         })
        EXPECT_EQ(terminalText(text), text) << text;
}

TEST(TerminalTextRanges, EachByteThatIsNoUtf8IsEscaped) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"a lone continuation byte, lowest", "\x80", "\\x80"},
        {"a lone continuation byte, highest", "\xBF", "\\xBF"},
        {"overlong lead C0", "\xC0\x80", "\\xC0\\x80"},
        {"overlong lead C1", "\xC1\xBF", "\\xC1\\xBF"},
        {"a lead without its continuation", "\xC3x", "\\xC3x"},
        {"a lead at the end", "a\xC3", "a\\xC3"},
        {"three bytes overlong (E0 9F)", "\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"},
        {"a surrogate (ED A0)", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"three bytes cut short at the end", "\xE6\x97", "\\xE6\\x97"},
        {"three bytes cut short", "\xE6\x97x", "\\xE6\\x97x"},
        {"four bytes overlong (F0 8F)", "\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},
        {"beyond U+10FFFF (F4 90)", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"lead F5", "\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        {"FE and FF", "\xFE\xFF", "\\xFE\\xFF"},
        {"a good character after a bad byte", "\xFF\xC3\xA4", "\\xFF\xC3\xA4"},
        {"C1 beside good text", "\xC3\xA4\xC2\x9B\xC3\xA4", "\xC3\xA4\\xC2\\x9B\xC3\xA4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalText(c.text), c.shown) << c.what;
}

} // namespace
} // namespace mc
