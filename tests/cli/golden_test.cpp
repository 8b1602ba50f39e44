// The golden sources through circuiteer's command line, in-process: each file alone, and
// all of them in one run.

#include "cli/cli.h"
#include "support/golden_files.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::GoldenCase;

// Only the two flags are read, never the file names, so the batch test can pass a case with empty
// names. With neither flag set the list stays empty.
std::vector<std::string> optionsOf(const GoldenCase& c) {
    std::vector<std::string> args;
    if (c.mirror)
        args.push_back("--mirror");
    if (c.reverse)
        args.push_back("--reverse");
    return args;
}

// Standard input is empty, so a question asked of the user would meet end of input at once.
// Standard output is dropped; `err` is overwritten for use in the failure message.
int runQuietly(const std::vector<std::string>& args, std::string& err) {
    std::istringstream in;
    std::ostringstream out, errStream;
    const int status = runCli(args, {in, out, errStream, false});
    err = errStream.str();
    return status;
}

// The ASSERT leaves only this function, which must return void for it. In the batch run one
// missing output therefore doesn't stop the checks of the others. An empty `output` means there is
// no file to compare.
void expectGoldenOutput(const test::TempDir& dir, const GoldenCase& c) {
    SCOPED_TRACE(test::goldenCaseName(c));
    if (c.output.empty())
        return;
    ASSERT_TRUE(fs::is_regular_file(dir / c.output));
    EXPECT_TRUE(test::sameBytes(test::readBytes(dir / c.output),
                                test::readBytes(test::goldenExpectedDir() / c.output)));
}

class GoldenCliTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenCliTest, OutputEqualsTheGoldenFile) {
    const GoldenCase& c = GetParam();
    test::TempDir dir;
    fs::copy_file(test::goldenSourceDir() / c.source, dir / c.source);
    auto args = optionsOf(c);
    args.push_back((dir / c.source).string());
    std::string err;
    EXPECT_EQ(runQuietly(args, err), 0) << err;
    expectGoldenOutput(dir, c);
    // The whole folder is compared, so a leftover file fails the test, as does an output from a
    // case that should write none.
    std::vector<std::string> expectedEntries = {c.source};
    if (!c.output.empty())
        expectedEntries.push_back(c.output);
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(dir.entries(), expectedEntries);
}

// gtest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenCliTest, ::testing::ValuesIn(test::goldenCases()),
                         [](const auto& p) { return test::goldenCaseName(p.param); });

// Every source in one run for each choice of options, as `circuiteer -m *.trk` does it.
TEST(GoldenCliBatchTest, AllSourcesInOneRun) {
    const std::pair<bool, bool> choices[] = {
        {true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& [mirror, reverse] : choices) {
        test::TempDir dir;
        std::vector<std::string> args = optionsOf({"", mirror, reverse, ""});
        std::vector<const GoldenCase*> cases;
        // The pointers kept in `cases` are used after this loop, so the list they point into has
        // to outlive it.
        for (const auto& c : test::goldenCases()) {
            if (c.mirror != mirror || c.reverse != reverse)
                continue;
            fs::copy_file(test::goldenSourceDir() / c.source, dir / c.source);
            args.push_back((dir / c.source).string());
            cases.push_back(&c);
        }
        std::string err;
        EXPECT_EQ(runQuietly(args, err), 0) << err;
        for (const auto* c : cases)
            expectGoldenOutput(dir, *c);
    }
}

} // namespace
} // namespace mc
