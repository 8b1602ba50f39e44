#include "window/preview_focus.h"

#include <gtest/gtest.h>

#include <array>

namespace mc {
namespace {

struct FocusCase {
    PreviewFocus had;
    bool canGoBack, canGoOn;
    PreviewFocus expected;
};

const char* name(PreviewFocus focus) {
    switch (focus) {
    case PreviewFocus::Previous:
        return "Previous";
    case PreviewFocus::Next:
        return "Next";
    case PreviewFocus::Window:
        return "Window";
    }
    return "?";
}

TEST(PreviewFocusAfter, NeverLandsOnADisabledButton) {
    using enum PreviewFocus;
    const std::array<FocusCase, 12> cases{{
        // "Next >" had it: it keeps it while enabled (a middle track, the first of several).
        {Next, true, true, Next},
        {Next, false, true, Next},
        // The last of several tracks: "< Previous" takes it.
        {Next, true, false, Previous},
        // A single track, or none: the window.
        {Next, false, false, Window},
        // "< Previous" had it: the same, the other way round.
        {Previous, true, true, Previous},
        {Previous, true, false, Previous},
        {Previous, false, true, Next}, // back at the first track
        {Previous, false, false, Window},
        // The window keeps it, whatever the page enables.
        {Window, true, true, Window},
        {Window, true, false, Window},
        {Window, false, true, Window},
        {Window, false, false, Window},
    }};
    for (const FocusCase& c : cases)
        EXPECT_EQ(previewFocusAfter(c.had, c.canGoBack, c.canGoOn), c.expected)
            << name(c.had) << " back=" << c.canGoBack << " on=" << c.canGoOn << " gave "
            << name(previewFocusAfter(c.had, c.canGoBack, c.canGoOn));
}

} // namespace
} // namespace mc
