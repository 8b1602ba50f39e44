#include "win32/tab_order.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace mc::win32 {
namespace {

// The main window in tab order: Mirroring, Reversing, Execute, "?", Run GR, the edit box,
// "...". "?" is reached by the mouse only.
constexpr std::size_t kMirroring = 0, kReversing = 1, kExecute = 2, kRunGR = 4, kEdit = 5,
                      kBrowse = 6;

std::array<TabCandidate, 7> mainWindow() {
    std::array<TabCandidate, 7> order{};
    order[3].tabStop = false;
    return order;
}

struct TabCase {
    const char* what;
    std::optional<std::size_t> from;
    bool forward;
    bool executeEnabled;
    std::optional<std::size_t> to;
};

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
        TabCase{"Tab from Execute skips \"?\"", kExecute, true, true, kRunGR},
        TabCase{"Shift+Tab from Run GR skips \"?\"", kRunGR, false, true, kExecute},
        TabCase{"Tab from \"...\" goes round", kBrowse, true, true, kMirroring},
        TabCase{"Shift+Tab from Mirroring goes round", kMirroring, false, true, kBrowse},
        TabCase{"a disabled Execute is skipped", kReversing, true, false, kRunGR},
        TabCase{"from \"?\" (clicked) onwards", std::size_t{3}, true, true, kRunGR},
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
