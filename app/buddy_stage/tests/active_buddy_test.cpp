/*
 * Exercises the state kept about the one active buddy: his place, the climb or drag he is in, the
 * flags and the surfaces that show him. A fixture counts the changed signals, so the tests check
 * which calls notify as well as what they store. Place changes are also compared with the recorded
 * history.
 */
#include "app/buddy_stage/active_buddy.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zivo::buddy_stage {
namespace {

// Distinct handles for plans and drags: the buddy only keeps and compares them.
template <typename T>
std::shared_ptr<T> handle() {
    // The int supplies a live, unique address and the ownership. The aliasing constructor below
    // shares that ownership while pointing to the address as a T, so no T is built and the pointer
    // must not be dereferenced.
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

class ActiveBuddyTest : public ::testing::Test {
protected:
    ActiveBuddyTest() {
        // Connected before any test body runs, so the count starts with the first change a test
        // makes.
        QObject::connect(&buddy, &ActiveBuddy::changed, [this] { ++notified; });
    }

    ActiveBuddy buddy;
    int notified = 0;
};

TEST_F(ActiveBuddyTest, TheRoadOfOneDelivery) {
    const auto plan = handle<ClimbPlan>();
    const auto drag = handle<BuddyDrag>();
    EXPECT_EQ(buddy.place(), BuddyPlace::strip);
    EXPECT_FALSE(buddy.busy());

    struct Step {
        const char* name;
        std::function<void()> act;
        BuddyPlace place;
        bool busy;
    };
    // The steps run in order on the same buddy, each starting from the place the one before left.
    // He is busy while climbing, on the stage or dragged, but no longer once he is returning.
    const std::vector<Step> steps = {
        {"climb", [&] { buddy.startClimb(plan); }, BuddyPlace::climbing, true},
        {"land", [&] { buddy.toStage(); }, BuddyPlace::stage, true},
        {"leave the stage", [&] { buddy.returnToStrip(true); }, BuddyPlace::returning, false},
        {"arrive", [&] { buddy.arrivedHome(); }, BuddyPlace::strip, false},
        {"picked up", [&] { buddy.startDrag(drag); }, BuddyPlace::dragging, true},
        {"dropped", [&] { buddy.returnToStrip(false, 240.0); }, BuddyPlace::returning, false},
    };
    int expectedNotes = 0;
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(buddy.place(), step.place) << step.name;
        EXPECT_EQ(buddy.busy(), step.busy) << step.name;
        // Each step must notify exactly once: a second signal or a missing one shifts the count
        // and fails here by name.
        EXPECT_EQ(notified, ++expectedNotes) << step.name;
    }
    // The history holds the places he moved to; the strip he started on is not in it.
    EXPECT_EQ(buddy.history(),
              (std::vector<BuddyPlace>{BuddyPlace::climbing, BuddyPlace::stage, BuddyPlace::returning,
                                       BuddyPlace::strip, BuddyPlace::dragging, BuddyPlace::returning}));
    // These come from the last step: the drop gave 240 and false, replacing the true from leaving
    // the stage.
    EXPECT_EQ(buddy.x(), 240.0);
    EXPECT_FALSE(buddy.fromLeft());
    EXPECT_EQ(buddy.climb(), nullptr);
    EXPECT_EQ(buddy.drag(), nullptr);
}

TEST_F(ActiveBuddyTest, ClimbAndDragExcludeEachOther) {
    const auto first = handle<ClimbPlan>();
    const auto second = handle<ClimbPlan>();
    buddy.startClimb(first);
    buddy.startClimb(second);  // replaced silently
    EXPECT_EQ(buddy.climb(), second);
    // The second climb swaps the plan but not the place, so it adds neither a notification nor a
    // history entry.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(buddy.history().size(), 1u);

    const auto drag = handle<BuddyDrag>();
    buddy.startDrag(drag);
    EXPECT_EQ(buddy.climb(), nullptr);
    buddy.startClimb(first);
    EXPECT_EQ(buddy.drag(), nullptr);
}

// Returning while already returning must replace the position and direction without a new signal
// or history entry.
TEST_F(ActiveBuddyTest, ReturningAgainOverwritesQuietly) {
    buddy.startClimb(handle<ClimbPlan>());
    buddy.returnToStrip(false, 120.0);
    const int before = notified;
    buddy.startDrag(handle<BuddyDrag>());
    buddy.returnToStrip(true, 80.0);
    buddy.returnToStrip(true);  // again while returning
    // The call without a position clears the 80 given just before instead of keeping it.
    EXPECT_EQ(buddy.x(), std::nullopt);
    EXPECT_TRUE(buddy.fromLeft());
    EXPECT_EQ(buddy.drag(), nullptr);
    // One for the drag and one for the first return; the repeated return adds none.
    EXPECT_EQ(notified, before + 2);
    EXPECT_EQ(buddy.history().back(), BuddyPlace::returning);
    // Climbing, returning, dragging, returning.
    EXPECT_EQ(buddy.history().size(), 4u);
}

TEST_F(ActiveBuddyTest, ArrivingHomeCountsOnlyWhileReturning) {
    // The rounds build on each other: he starts on the strip, then climbs, then reaches the stage
    // from that climb. Each time an arrival must leave place and count as they were.
    for (const BuddyPlace place : {BuddyPlace::strip, BuddyPlace::climbing, BuddyPlace::stage}) {
        if (place == BuddyPlace::climbing) buddy.startClimb(handle<ClimbPlan>());
        if (place == BuddyPlace::stage) buddy.toStage();
        const int before = notified;
        buddy.arrivedHome();
        EXPECT_EQ(buddy.place(), place);
        EXPECT_EQ(notified, before);
    }
}

TEST_F(ActiveBuddyTest, FlagsNotifyOnlyWhenTheyChange) {
    // These are the values a new buddy already has, so setting them tells nobody.
    buddy.setEnforceSingle(false);
    buddy.setAppFocused(true);
    EXPECT_EQ(notified, 0);
    buddy.setEnforceSingle(true);
    buddy.setAppFocused(false);
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(buddy.enforceSingle());
    EXPECT_FALSE(buddy.appFocused());

    buddy.setStripX(42.0);  // written every frame: tells nobody
    EXPECT_EQ(buddy.stripX(), 42.0);
    EXPECT_EQ(notified, 2);
}

TEST_F(ActiveBuddyTest, SurfacesAreReportedWithoutNotifying) {
    int strip = 0;
    int stage = 0;
    // The two ints serve only as distinct addresses, the keys by which reporters are told apart.
    buddy.report(&strip, BuddySurface::strip, true);
    buddy.report(&stage, BuddySurface::popup, true);
    buddy.report(&strip, BuddySurface::overlay, true);  // the latest surface wins
    EXPECT_EQ(buddy.surfaces(),
              (std::map<const void*, BuddySurface>{{&strip, BuddySurface::overlay}, {&stage, BuddySurface::popup}}));
    // Reporting false removes the reporter's entry, leaving the strip's.
    buddy.report(&stage, BuddySurface::popup, false);
    EXPECT_EQ(buddy.surfaces().size(), 1u);
    EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace zivo::buddy_stage
