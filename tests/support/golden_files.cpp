/*
 * Holds the table of conversions to check, finds the folders of their source and expected files,
 * and compares and names the results. A test can take a case from goldenCases, read its source
 * from goldenSourceDir, and pass the bytes written and those under goldenExpectedDir to sameBytes.
 * goldenCaseName turns the same case into a label, which PrintTo reuses. The table is the only
 * stored state and does not change once built.
 */
#include "golden_files.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace mc::test {

// The table is built on the first call, and the returned reference stays valid until the program
// ends. For example, "v106 track.bak" with both options loses ".bak" and gains " MR.trk". With
// neither option, v100 to v104 still produce a U file, while v105 and v106 write nothing.
const std::vector<GoldenCase>& goldenCases() {
    // The names follow the output rule: the source name less its last four characters, a
    // blank, M, R, U as they apply, ".trk". Older tracks are upgraded and get the U.
    static const std::vector<GoldenCase> cases = {
        {"v100.trk", true, false, "v100 MU.trk"},
        {"v100.trk", false, true, "v100 RU.trk"},
        {"v100.trk", true, true, "v100 MRU.trk"},
        {"v100.trk", false, false, "v100 U.trk"},
        {"v101.trk", true, false, "v101 MU.trk"},
        {"v101.trk", false, true, "v101 RU.trk"},
        {"v101.trk", true, true, "v101 MRU.trk"},
        {"v101.trk", false, false, "v101 U.trk"},
        {"v102.trk", true, false, "v102 MU.trk"},
        {"v102.trk", false, true, "v102 RU.trk"},
        {"v102.trk", true, true, "v102 MRU.trk"},
        {"v102.trk", false, false, "v102 U.trk"},
        {"v104.trk", true, false, "v104 MU.trk"},
        {"v104.trk", false, true, "v104 RU.trk"},
        {"v104.trk", true, true, "v104 MRU.trk"},
        {"v104.trk", false, false, "v104 U.trk"},
        {"v105.trk", true, false, "v105 M.trk"},
        {"v105.trk", false, true, "v105 R.trk"},
        {"v105.trk", true, true, "v105 MR.trk"},
        {"v105.trk", false, false, ""},
        {"v106 track.bak", true, false, "v106 track M.trk"},
        {"v106 track.bak", false, true, "v106 track R.trk"},
        {"v106 track.bak", true, true, "v106 track MR.trk"},
        {"v106 track.bak", false, false, ""},
    };
    return cases;
}

// MC_GOLDEN_DIR must be defined when this file is compiled.
std::filesystem::path goldenSourceDir() {
    return std::filesystem::path(MC_GOLDEN_DIR) / "source";
}

std::filesystem::path goldenExpectedDir() {
    return std::filesystem::path(MC_GOLDEN_DIR) / "expected";
}

::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected) {
    // With both ends given, mismatch stops at the end of the shorter vector, so different lengths
    // are handled without reading past either.
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    // Both at the end means equal content and equal length; two empty vectors also pass.
    if (a == actual.end() && e == expected.end())
        return ::testing::AssertionSuccess();
    const auto offset = static_cast<std::size_t>(a - actual.begin());
    std::ostringstream detail;
    // The stream stays in hexadecimal from here until std::dec below, so the byte values print
    // that way too. Offset 26 appears as "26 (0x1a)".
    detail << "first difference at offset " << offset << std::hex << " (0x" << offset << "): ";
    if (a != actual.end())
        detail << "got 0x" << unsigned{*a};
    else
        detail << "the output ends there";
    if (e != expected.end())
        detail << ", expected 0x" << unsigned{*e};
    else
        detail << ", the expected file ends there";
    detail << std::dec << " (sizes " << actual.size() << " and " << expected.size() << ")";
    return ::testing::AssertionFailure() << detail.str();
}

// GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
// unique. "v106 track.bak" with neither option becomes "v106_track_bak_none".
std::string goldenCaseName(const GoldenCase& c) {
    std::string name = c.source;
    // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
    for (auto& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    name += '_';
    name += c.mirror ? "M" : "";
    name += c.reverse ? "R" : "";
    if (!c.mirror && !c.reverse)
        name += "none";
    return name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << goldenCaseName(c);
}

} // namespace mc::test
