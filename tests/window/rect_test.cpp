// The one rectangle type: its edges, meeting and containing, and how a failed test prints it.

#include "window/rect.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(Rect, PrintsAsItsFourNumbersInAFailedTest) {
    EXPECT_EQ(::testing::PrintToString(Rect{8, 96, 57, 21}), "{8, 96, 57, 21}");
    EXPECT_EQ(::testing::PrintToString(Rect{-1920, 40, 0, 1040}), "{-1920, 40, 0, 1040}");
}

TEST(Rect, RightAndBottomAreOnePastTheLastPixel) {
    constexpr Rect r{10, 20, 30, 40};
    static_assert(r.right() == 40 && r.bottom() == 60);
    EXPECT_EQ(r, (Rect{10, 20, 30, 40}));
    EXPECT_NE(r, (Rect{10, 20, 30, 41}));
}

TEST(Rect, MeetingAndContainingAtTheEdges) {
    const Rect a{0, 0, 100, 50};
    const struct {
        Rect b;
        bool intersects;
        bool contained;
        long long overlap;
    } cases[] = {
        {{0, 0, 100, 50}, true, true, 5000},   // the same
        {{99, 49, 10, 10}, true, false, 1},    // one pixel shared
        {{100, 0, 10, 50}, false, false, 0},   // touching on the right: no pixel shared
        {{0, 50, 100, 10}, false, false, 0},   // touching below
        {{-10, -10, 10, 10}, false, false, 0}, // touching the top left corner
        {{10, 10, 90, 40}, true, true, 3600},  // inside, on the right and bottom edges
        {{10, 10, 91, 40}, true, false, 3600}, // one column out
        {{-5, 10, 20, 20}, true, false, 300},  // over the left edge
        {{20, 20, 0, 0}, false, true, 0},      // empty, inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.b));
        EXPECT_EQ(a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(a), c.intersects);
        EXPECT_EQ(a.contains(c.b), c.contained);
        EXPECT_EQ(overlapArea(a, c.b), c.overlap);
    }
}

} // namespace
} // namespace mc
