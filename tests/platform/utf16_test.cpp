/*
 * Runs widen and narrow over one table of matching UTF-8 and UTF-16 texts, then checks widen alone
 * on malformed input.
 */
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace mc::platform {
namespace {

struct TextCase {
    const char* what;
    std::string utf8;
    // In 16-bit units: U+1D11E less 0x10000 is 0xD11E, giving 0xD800 + 0x34 and 0xDC00 + 0x11E.
    std::wstring utf16;
};

class Utf16 : public testing::TestWithParam<TextCase> {};

TEST_P(Utf16, ConvertsBothWays) {
    EXPECT_EQ(widen(GetParam().utf8), GetParam().utf16) << GetParam().what;
    EXPECT_EQ(narrow(GetParam().utf16), GetParam().utf8) << GetParam().what;
}

// The code units written out by hand, so that a wrong code page shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16,
    testing::Values(TextCase{"empty", "", L""},
                    TextCase{"ASCII path", "D:\\Games\\GR\\", L"D:\\Games\\GR\\"},
                    TextCase{"umlaut, two bytes", "\xC3\x84tna.trk", L"\x00C4tna.trk"},
                    TextCase{"euro sign, three bytes", "\xE2\x82\xAC", L"\x20AC"},
                    TextCase{"outside the BMP: a surrogate pair", "\xF0\x9D\x84\x9E",
                             L"\xD834\xDD1E"}));

TEST(Utf16, InvalidUtf8BecomesTheReplacementCharacter) {
    // 0xFF never occurs in UTF-8; its neighbours must survive. One way only, since U+FFFD no
    // longer tells which byte it replaced.
    EXPECT_EQ(widen("a\xFF"
                    "b"),
              L"a\xFFFD"
              L"b");
}

} // namespace
} // namespace mc::platform
