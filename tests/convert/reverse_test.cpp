/*
 * Checks that reversing makes a track run the other way, in place: gates, paths and the first
 * placements change order and angles turn by half a turn, while the maps and header fields stay.
 * Most tests number or mark the items, call ReverseTrack and look at where they ended up.
 * turnAngle has its own table here and is then used to work out expected placements.
 */
#include "convert/reverse.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace mc {
namespace {

// Half a turn, 31415, is added and the result brought below 62830, so a full turn never appears:
// 31415 gives 0, where reflectAngle gives 62830. The largest input adds up to 96950, more than 16
// bits can hold, and must give 96950 - 62830 = 34120.
TEST(TurnAngleTest, Table) {
    const std::pair<std::uint16_t, std::uint16_t> table[] = {
        {0, 31415}, {31414, 62829}, {31415, 0}, {62829, 31414}, {62830, 31415}, {65535, 34120},
    };
    for (const auto& [a, expected] : table)
        EXPECT_EQ(turnAngle(a), expected) << a;
}

std::vector<TGate> numberedGates(std::size_t n) {
    std::vector<TGate> gates(n);
    // X1 carries the original index, so the new order can be read back from it.
    for (std::size_t i = 0; i < n; ++i)
        gates[i] = {static_cast<std::uint16_t>(i), 1, 2, 3};
    return gates;
}

// The last gate keeps its place and those before it are reversed, so two gates stay as they are
// and five become 3, 2, 1, 0, 4. The index into orders is also the number of gates.
TEST(ReverseTrackTest, GateOrders) {
    const std::vector<std::vector<std::uint16_t>> orders = {
        {}, {0}, {0, 1}, {1, 0, 2}, {2, 1, 0, 3}, {3, 2, 1, 0, 4},
    };
    for (std::size_t n = 0; n < orders.size(); ++n) {
        TGRTrack t;
        t.Gates = numberedGates(n);
        t.GateCount = static_cast<std::uint8_t>(n);
        ReverseTrack(t);
        std::vector<std::uint16_t> order;
        for (const auto& g : t.Gates)
            order.push_back(g.X1);
        EXPECT_EQ(order, orders[n]) << n;
    }
}

TEST(ReverseTrackTest, PathsRunBackwards) {
    for (std::size_t n : {0u, 1u, 2u, 5u, 255u}) {
        TGRTrack t;
        // PathA is numbered in X and PathB in Y, so mixing up the two paths would show.
        for (std::size_t i = 0; i < n; ++i) {
            t.PathA.push_back({static_cast<std::uint16_t>(i), 0});
            t.PathB.push_back({0, static_cast<std::uint16_t>(i)});
        }
        t.PathACount = static_cast<std::uint16_t>(n);
        t.PathBCount = static_cast<std::uint16_t>(n);
        ReverseTrack(t);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(t.PathA[i].X, n - 1 - i);
            EXPECT_EQ(t.PathB[i].Y, n - 1 - i);
        }
    }
}

// Slot i takes the placement from slot 5 - i with its angle turned: slot 0 receives the one with
// angle 5000, which becomes 36415.
TEST(ReverseTrackTest, FirstSixPlacementsTurnedAndReorderedTheRestUntouched) {
    TGRTrack t = test::sampleTrack(); // eight placements, angles 0, 1000, ..., 7000
    const auto before = t.Placements;
    ReverseTrack(t);
    for (std::size_t i = 0; i < 6; ++i) {
        TPlacement expected = before[5 - i];
        expected.Angle = turnAngle(expected.Angle);
        EXPECT_EQ(t.Placements[i], expected) << i;
    }
    EXPECT_EQ(t.Placements[6], before[6]);
    EXPECT_EQ(t.Placements[7], before[7]);
}

// With three placements the exchange is between i and 2 - i; the 5 - i of a full group would reach
// past the end of the list.
TEST(ReverseTrackTest, FewerThanSixPlacementsTurnsAndReversesWhatExists) {
    TGRTrack t;
    t.Placements = {{1, 0, 0, 0}, {2, 0, 0, 31415}, {3, 0, 0, 100}};
    t.PlacementCount = 3;
    ReverseTrack(t);
    ASSERT_EQ(t.Placements.size(), 3u);
    EXPECT_EQ(t.Placements[0], (TPlacement{3, 0, 0, 31515}));
    EXPECT_EQ(t.Placements[1], (TPlacement{2, 0, 0, 0}));
    EXPECT_EQ(t.Placements[2], (TPlacement{1, 0, 0, 31415}));
}

// Markers keep their order and position, unlike the first placements; only the angle is turned.
TEST(ReverseTrackTest, MarkersTurnedHalfATurn) {
    TGRTrack t;
    t.Markers = {{1, 2, 31415}, {3, 4, 0}, {5, 6, 65535}};
    t.MarkerCount = 3;
    ReverseTrack(t);
    EXPECT_EQ(t.Markers[0], (TMarker{1, 2, 0}));
    EXPECT_EQ(t.Markers[1], (TMarker{3, 4, 31415}));
    EXPECT_EQ(t.Markers[2], (TMarker{5, 6, 34120}));
}

// Two half turns bring back an angle below 62830, but 62830 itself goes to 31415 and then to 0.
TEST(ReverseTrackTest, TwiceRestoresListsAndAnglesBelowAFullTurn) {
    TGRTrack t = test::sampleTrack();
    t.Markers[2].Angle = 62830;
    TGRTrack twice = t;
    ReverseTrack(twice);
    ReverseTrack(twice);
    TGRTrack expected = t;
    expected.Markers[2].Angle = 0;
    EXPECT_EQ(twice, expected);
}

// Attr4 must stay here, although MirrorTrack negates it.
TEST(ReverseTrackTest, LeavesMapsAndHeaderAlone) {
    TGRTrack t = test::sampleTrack();
    TGRTrack r = t;
    ReverseTrack(r);
    EXPECT_EQ(r.LMap, t.LMap);
    EXPECT_EQ(r.HMap, t.HMap);
    EXPECT_EQ(r.Attr4, t.Attr4);
    EXPECT_EQ(r.Comment, t.Comment);
    EXPECT_EQ(r.PlacementCount, t.PlacementCount);
}

} // namespace
} // namespace mc
