#include "win32/tab_order.h"

#include "window/form_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace mc::win32 {
namespace {

// The main window's controls in the layout table's tab order, as the window hands them to
// the keys: Mirroring, Reversing, Execute, Preview, "?" (reached by the mouse only), Run GR,
// the edit box, "...".
std::vector<TabCandidate> mainWindow() {
    std::vector<TabCandidate> order;
    for (const std::size_t i : form::tabOrder(form::kMainWindow))
        order.push_back({form::kMainWindow.controls[i].tabStop, true, true});
    return order;
}

// A control's place in that order.
std::size_t at(const form::Control& control) {
    const std::vector<std::size_t> order = form::tabOrder(form::kMainWindow);
    for (std::size_t place = 0; place < order.size(); ++place)
        if (form::kMainWindow.controls[order[place]].name == control.name)
            return place;
    return order.size(); // not in it: no case can pass
}

const std::size_t kMirroring = at(form::kChkBxReflect), kReversing = at(form::kChkBxReverse),
                  kExecute = at(form::kBtExecute), kPreview = at(form::kBtPreview),
                  kAbout = at(form::kBtAbout), kRunGR = at(form::kBTRunGR),
                  kEdit = at(form::kEdPath), kBrowse = at(form::kBtPath);

struct TabCase {
    const char* what;
    std::optional<std::size_t> from;
    bool forward;
    bool executeEnabled;
    std::optional<std::size_t> to;
};

// A failing case names itself, not its bytes.
void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.what;
}

class NextTabStop : public testing::TestWithParam<TabCase> {};

TEST_P(NextTabStop, MovesAsTheFormsTabOrderSays) {
    auto order = mainWindow();
    order[kExecute].enabled = GetParam().executeEnabled;
    EXPECT_EQ(nextTabStop(order, GetParam().from, GetParam().forward), GetParam().to)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, NextTabStop,
    testing::Values(
        TabCase{"Tab from Mirroring", kMirroring, true, true, kReversing},
        TabCase{"Tab from Execute goes to Preview", kExecute, true, true, kPreview},
        TabCase{"Tab from Preview skips \"?\"", kPreview, true, true, kRunGR},
        TabCase{"Shift+Tab from Run GR skips \"?\"", kRunGR, false, true, kPreview},
        TabCase{"Tab from \"...\" goes round", kBrowse, true, true, kMirroring},
        TabCase{"Shift+Tab from Mirroring goes round", kMirroring, false, true, kBrowse},
        TabCase{"a disabled Execute is skipped", kReversing, true, false, kPreview},
        TabCase{"from \"?\" (clicked) onwards", kAbout, true, true, kRunGR},
        TabCase{"no focus yet: the first", std::nullopt, true, true, kMirroring},
        TabCase{"no focus yet, backwards: the last", std::nullopt, false, true, kBrowse},
        TabCase{"from the edit box", kEdit, true, true, kBrowse}));

TEST(NextTabStop, TheOnlyCandidateKeepsTheFocusAndNoneGivesNothing) {
    // The About box: "Okay" is the one control that takes the focus.
    const std::array<TabCandidate, 1> about{};
    EXPECT_EQ(nextTabStop(about, 0, true), 0u);
    const std::array<TabCandidate, 2> none{TabCandidate{false, true, true},
                                           TabCandidate{true, true, false}};
    EXPECT_EQ(nextTabStop(none, std::nullopt, true), std::nullopt);
    EXPECT_EQ(nextTabStop(std::span<const TabCandidate>{}, std::nullopt, true), std::nullopt);
}

} // namespace
} // namespace mc::win32
