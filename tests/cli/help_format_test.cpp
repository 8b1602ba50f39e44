#include "cli/cli.h"
#include "cli/help_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace mc {
namespace {

struct WrapCase {
    const char* text;
    std::size_t width, firstIndent, indent;
    const char* wrapped;
};

// Lines filled up to the width and no further: one below, at and one above the limit.
TEST(WrapText, FillsLinesUpToTheWidth) {
    const WrapCase cases[] = {
        {"aaa bbb", 6, 0, 0, "aaa\nbbb\n"}, // "aaa bbb" is 7 wide: above
        {"aaa bbb", 7, 0, 0, "aaa bbb\n"},  // at
        {"aaa bbb", 8, 0, 0, "aaa bbb\n"},  // below
        {"aaa bbb ccc", 8, 2, 4, "  aaa\n    bbb\n    ccc\n"},
        {"aaa bbb", 9, 2, 2, "  aaa bbb\n"}, // the indent counts
        {"aaa bbb", 8, 2, 2, "  aaa\n  bbb\n"},
        {"abcdefghij x", 4, 0, 0, "abcdefghij\nx\n"}, // a long word on its own line
        {"one\ntwo\n\nthree   four\n", 80, 0, 0, "one two\n\nthree four\n"},
        {"", 80, 0, 0, ""},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapText(c.text, c.width, c.firstIndent, c.indent), c.wrapped) << c.text;
}

TEST(HelpFormatter, OptionsWithoutExclusionsAndWithinTheWidth) {
    CLI::App app("A program. " + std::string(30, 'x') +
                     " and a description long enough to "
                     "need a second line of its own somewhere after eighty columns.",
                 "prog");
    app.formatter(std::make_shared<HelpFormatter>());
    bool a = false, b = false;
    std::string dir;
    auto* aOpt = app.add_flag("-a,--alpha", a,
                              "the first flag, with a description that goes on "
                              "and on well past the eightieth column");
    auto* bOpt = app.add_flag("--beta", b, "the second flag");
    app.add_option("-o,--output-directory-of-some-length", dir, "where")->option_text("DIR");
    aOpt->excludes(bOpt);
    const std::string help = app.help();
    EXPECT_EQ(help.find("Excludes"), std::string::npos) << help;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), kHelpWidth) << line;
    // The description column, and the continuation under it; the first line is 80 wide.
    EXPECT_NE(help.find("  -a,--alpha              the first flag, with a description that "
                        "goes on and on\n"
                        "                          well past the eightieth column\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("  --beta                  the second flag\n"), std::string::npos) << help;
    // A name as wide as the column: the description on the next line.
    EXPECT_NE(
        help.find("  -o,--output-directory-of-some-length DIR\n                          where\n"),
        std::string::npos)
        << help;
}

// circuiteer --help itself: within 80 columns, no copied lists of excluded options, every
// option still named.
TEST(HelpFormatter, CircuiteersHelpFitsEightyColumns) {
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runCli({"--help"}, {in, out, err, false}), 0);
    const std::string help = out.str();
    EXPECT_EQ(help.find("Excludes"), std::string::npos);
    std::istringstream lines(help);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 40);
    for (const char* option :
         {"  -m,--mirror ", "  -r,--reverse ", "  --yes-to-all ", "  --no-to-all ",
          "  -o,--output-dir DIR ", "  -n,--dry-run ", "  -q,--quiet ", "  --info ", "  --picture ",
          "  --thumbnail SIZE INPUT OUTPUT\n"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
} // namespace mc
