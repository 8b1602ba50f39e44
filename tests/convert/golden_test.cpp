// Each golden source converted as the window converts it, compared byte for byte with the
// file written by hand from the track layout.

#include "convert/converter.h"
#include "support/golden_files.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::GoldenCase;

// The options as the check boxes give them; no output exists, so nobody is ever asked.
class OptionsHost : public ConversionHost {
  public:
    ConversionOptions chosen;
    ConversionOptions options() const override { return chosen; }
    Answer askOverwrite(const std::string& message) override {
        ADD_FAILURE() << "unexpected question: " << message;
        return Answer::Cancel;
    }
};

// Converts the case's source, copied into `dir`, with `converter`; checks what was written.
void convertAndCompare(TrackConverter& converter, OptionsHost& host, const test::TempDir& dir,
                       const GoldenCase& c) {
    SCOPED_TRACE(test::goldenCaseName(c));
    const fs::path source = dir / c.source;
    fs::copy_file(test::goldenSourceDir() / c.source, source, fs::copy_options::overwrite_existing);
    host.chosen.mirror = c.mirror;
    host.chosen.reverse = c.reverse;
    const ConversionOutcome outcome = converter.TransformFile(source);
    if (c.output.empty()) {
        EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::NothingToDo);
        return;
    }
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Written);
    EXPECT_EQ(outcome.output, dir / c.output);
    ASSERT_TRUE(fs::is_regular_file(dir / c.output));
    EXPECT_TRUE(test::sameBytes(test::readBytes(dir / c.output),
                                test::readBytes(test::goldenExpectedDir() / c.output)));
    // The source is only read.
    EXPECT_TRUE(test::sameBytes(test::readBytes(source),
                                test::readBytes(test::goldenSourceDir() / c.source)));
}

class GoldenConversionTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenConversionTest, OutputEqualsTheGoldenFile) {
    test::TempDir dir;
    OptionsHost host;
    TrackConverter converter(host);
    convertAndCompare(converter, host, dir, GetParam());
    std::vector<std::string> expectedEntries = {GetParam().source};
    if (!GetParam().output.empty())
        expectedEntries.push_back(GetParam().output);
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(dir.entries(), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenConversionTest, ::testing::ValuesIn(test::goldenCases()),
                         [](const auto& p) { return test::goldenCaseName(p.param); });

// One converter for every case in turn, as one window converts a batch: nothing of one
// track may reach the next.
TEST(GoldenBatchTest, OneConverterForEveryCase) {
    test::TempDir dir;
    OptionsHost host;
    TrackConverter converter(host);
    for (const auto& c : test::goldenCases())
        convertAndCompare(converter, host, dir, c);
}

} // namespace
} // namespace mc
