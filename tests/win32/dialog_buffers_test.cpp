/*
 * Checks the two conversions around a Windows file dialog: filterList turns a filter text with
 * bars into the zero-separated list the dialog takes, and chosenFiles turns the buffer the dialog
 * filled into full paths. Both work on strings with zeros inside, so the expected values need the
 * s suffix; a plain literal would end at its first zero.
 */
#include "win32/dialog_buffers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace mc::win32 {
namespace {

using namespace std::string_literals; // "..."s keeps the zeros inside the literal

// Three bars give three zeros; of the two at the end, one closes the last entry and one the list.
TEST(FilterList, EveryBarBecomesAZeroAndTwoZerosEndTheList) {
    EXPECT_EQ(filterList(L"GeneRallyTracks Files (*.trk)|*.trk|GeneRally|GeneRally.exe"),
              L"GeneRallyTracks Files (*.trk)\0*.trk\0GeneRally\0GeneRally.exe\0\0"s);
}

// `buffer` is the whole buffer, with whatever stands behind the end of the list.
struct ChosenCase {
    const char* what;
    std::wstring buffer;
    std::vector<std::wstring> files;
};

// A failing case names itself, not its bytes.
void PrintTo(const ChosenCase& c, std::ostream* os) {
    *os << c.what;
}

class ChosenFiles : public testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenFiles, ReadsTheNamesTheDialogWrote) {
    EXPECT_EQ(chosenFiles(GetParam().buffer), GetParam().files) << GetParam().what;
}

// A single string is a full path; when more follow, the first is the folder and is joined to each
// name. Two zeros in a row end the list, so "junk" is ignored, and a string without its own zero
// is dropped: "b.t" goes, a.trk stays. In a new case, a name that starts with a digit from 0 to 7
// must not follow \0 directly, as the digit would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Buffers, ChosenFiles,
    testing::Values(ChosenCase{"one file: its full name",
                               L"D:\\Games\\GR\\Tracks\\Oval.trk\0\0junk"s,
                               {L"D:\\Games\\GR\\Tracks\\Oval.trk"}},
                    ChosenCase{"three files: the folder, then the names in the dialog's order",
                               L"D:\\Games\\GR\\Tracks\0c.trk\0a.trk\0b b.trk\0\0"s,
                               {L"D:\\Games\\GR\\Tracks\\c.trk", L"D:\\Games\\GR\\Tracks\\a.trk",
                                L"D:\\Games\\GR\\Tracks\\b b.trk"}},
                    ChosenCase{"files in a drive's root: the folder already ends in a backslash",
                               L"C:\\\0a.trk\0b.trk\0\0"s,
                               {L"C:\\a.trk", L"C:\\b.trk"}},
                    ChosenCase{"an untouched buffer", L"\0\0"s, {}},
                    ChosenCase{"no terminating zero: nothing is taken", L"D:\\Oval.trk"s, {}},
                    ChosenCase{"the last name cut off before its zero",
                               L"D:\\T\0a.trk\0b.t"s,
                               {L"D:\\T\\a.trk"}}));

} // namespace
} // namespace mc::win32
