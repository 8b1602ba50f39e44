// The texts of a track as the preview shows them.

#include "window/track_preview.h"

#include <gtest/gtest.h>

#include <vector>

namespace mc {
namespace {

struct TextCase {
    const char* name;
    std::vector<std::uint8_t> field;
    const char* utf8;
};

const TextCase kTexts[] = {
    {"Plain", {'O', 'v', 'a', 'l'}, "Oval"},
    {"StopsAtTheFirstZero", {'O', 'v', 0, 'x', 'y'}, "Ov"},
    {"EmptyField", {0, 'x'}, ""},
    {"LatinLetters", {'J', 0xF6, 'r', 'g', ' ', 0xDF, 0xC4}, "J\xC3\xB6rg \xC3\x9F\xC3\x84"},
    {"EuroAndDashes", {0x80, ' ', 0x96, ' ', 0x97}, "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x94"},
    {"QuotesAndTrademark",
     {0x84, 'a', 0x93, 0x99},
     "\xE2\x80\x9E"
     "a\xE2\x80\x9C\xE2\x84\xA2"},
    {"UnassignedByteKeepsItsCodePoint", {0x81, 0x9D}, "\xC2\x81\xC2\x9D"},
    {"LineBreaksKept", {'a', '\r', '\n', 'b'}, "a\r\nb"},
};

class TrackText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrackText, IsShownAsUtf8) {
    EXPECT_EQ(windowsTextToUtf8(GetParam().field), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackText, ::testing::ValuesIn(kTexts),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace mc
