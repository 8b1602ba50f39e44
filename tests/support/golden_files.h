#pragma once
// The golden track files under tests/data/golden: tiny sources of every layout and, written
// by tests/data/make_golden.py from the file layout alone, what the program must write.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace mc::test {

struct GoldenCase {
    std::string source; // file name under source/
    bool mirror;
    bool reverse;
    std::string output; // the file the program writes, also its name under expected/;
                        // empty: nothing is written
};

// Every source with every choice of options.
const std::vector<GoldenCase>& goldenCases();

std::filesystem::path goldenSourceDir();
std::filesystem::path goldenExpectedDir();

// Equal bytes, or a failure that names the first differing offset and both sizes.
::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected);

// A readable test name for a case, e.g. "v100_trk_MR".
std::string goldenCaseName(const GoldenCase& c);
// Names the case in test output instead of its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os);

} // namespace mc::test
