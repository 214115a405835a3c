/*
 * Drives a drag of the buddy with pointer moves, releases and fixed time steps, and checks his
 * position, swing, mood and phases. The phases run from grab through dangle, drop and land to
 * done, and a release can come before dangle. Positions are in the overlay's points; pickup
 * positions are relative to the strip and shifted by its origin. Hand offsets are in the figure's
 * own units, and the scale of 0.48 turns them into points, so the girl's 128 units become 61.44.
 */
#include "app/buddy_stage/buddy_drag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotEmotion;
using buddy::MascotState;

// A power of two, so sums of steps are exact in a double and the tests can compare times with ==.
constexpr double kStep = 1.0 / 64;
const QSizeF kOverlay(1440, 900);
// The strip window along the overlay's bottom, 144 high.
const QRectF kStrip(100, 756, 1240, 144);
// Where the girl holds on: both hands 128 units above her feet.
const QPointF kGirlHand(0, -128);
// A hand off the body's axis, so that tests cover a sideways offset too.
const QPointF kImageHand(21.8, -51.2);

// He stands at 300 in the strip, 400 on the overlay, and the pointer starts at (410, 796) there.
BuddyDrag pickedUp(QPointF hand = kGirlHand) {
    return BuddyDrag::fromStrip(kOverlay, kStrip, 300, QPointF(310, 40), hand);
}

void ticks(BuddyDrag& drag, int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) drag.tick(dt);
}

// Holds him still at the pointer until he hangs straight and calm.
void settle(BuddyDrag& drag) {
    // Eight seconds of steps.
    ticks(drag, 8 * 64);
}

// At pickup the pivot is placed from the feet, at feet + 0.48 * hand, and not at the pointer, so
// he does not jump. For the girl that is 895.2 - 61.44 = 833.76.
TEST(BuddyDrag, PickedUpFromTheStripHisFeetStayWhereHeStood) {
    struct Case {
        const char* name;
        std::optional<double> stripX;
        QPointF hand;
        QPointF pivot;
    };
    const Case cases[] = {
        {"the girl where the runner had her", 300.0, kGirlHand, {400, 833.76}},
        {"the pointer stands in for an unknown place", std::nullopt, kGirlHand, {410, 833.76}},
        {"a hand beside the body", 300.0, kImageHand, {400 + 0.48 * 21.8, 895.2 - 0.48 * 51.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuddyDrag drag = BuddyDrag::fromStrip(kOverlay, kStrip, c.stripX, QPointF(310, 40), c.hand);
        EXPECT_EQ(drag.hand(), c.hand);
        EXPECT_NEAR(drag.pivot().x(), c.pivot.x(), 1e-9);
        EXPECT_NEAR(drag.pivot().y(), c.pivot.y(), 1e-9);
        // The pointer (310, 40) in the strip plus the strip's origin (100, 756). It differs from
        // the pivot, which has yet to move there.
        EXPECT_EQ(drag.target(), QPointF(410, 796));
        EXPECT_EQ(drag.stripOrigin(), QPointF(100, 756));
        EXPECT_NEAR(drag.floor(), 895.2, 1e-9);
        // Without a known place in the strip, the pointer's x of 310 serves as his.
        EXPECT_NEAR(drag.feet().x(), c.stripX.value_or(310) + 100, 1e-9);
        EXPECT_NEAR(drag.feet().y(), 895.2, 1e-9);
        EXPECT_EQ(drag.phase(), DragPhase::grab);
        EXPECT_EQ(drag.history(), std::vector<DragPhase>{DragPhase::grab});
        EXPECT_EQ(drag.angle(), 0);
        EXPECT_EQ(drag.handVelocity(), QPointF());
        // The distance from hand to feet in points: 61.44 for the girl, about 26.7 for the hand
        // beside the body.
        EXPECT_NEAR(drag.length(), 0.48 * std::hypot(c.hand.x(), c.hand.y()), 1e-12);
    }
}

TEST(BuddyDrag, GrabBecomesDangleAndTheMoodTurns) {
    BuddyDrag drag = pickedUp();
    EXPECT_EQ(drag.state(), MascotState::dangle);
    EXPECT_EQ(drag.emotion(), MascotEmotion::scared);
    ticks(drag, 11);  // 0.171875 s
    EXPECT_EQ(drag.phase(), DragPhase::grab);
    ticks(drag, 1);  // 0.1875 s
    EXPECT_EQ(drag.phase(), DragPhase::dangle);
    // The phase's clock restarts with the phase, while age() runs on from the pickup.
    EXPECT_EQ(drag.phaseTime(), 0);
    EXPECT_EQ(drag.history(), (std::vector<DragPhase>{DragPhase::grab, DragPhase::dangle}));
    EXPECT_EQ(drag.state(), MascotState::dangle);
    ticks(drag, 45);  // 0.890625 s
    EXPECT_EQ(drag.emotion(), MascotEmotion::scared);
    ticks(drag, 1);  // 0.90625 s
    EXPECT_EQ(drag.emotion(), MascotEmotion::excited);
    // 11 + 1 + 45 + 1 steps.
    EXPECT_EQ(drag.age(), 58 * kStep);
}

TEST(BuddyDrag, ThePointerIsKeptOnTheOverlay) {
    struct Case {
        const char* name;
        QSizeF overlay;
        QPointF pointer;
        QPointF target;
    };
    // The lowest target is the overlay's height less his hanging length less 4, here 834.56. In an
    // overlay 40 high that would be -25.44, and the top edge at 0 wins.
    const Case cases[] = {
        {"below the bottom: feet 4 points above it", kOverlay, {700, 5000}, {700, 900 - 61.44 - 4}},
        {"beyond the left", kOverlay, {-50, 300}, {0, 300}},
        {"beyond the right and the top", kOverlay, {5000, -20}, {1440, 0}},
        {"inside", kOverlay, {700, 300}, {700, 300}},
        {"an overlay lower than he hangs", QSizeF(1440, 40), {700, 30}, {700, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuddyDrag drag = BuddyDrag::fromStrip(c.overlay, kStrip, 300, QPointF(310, 40), kGirlHand);
        drag.move(c.pointer);
        EXPECT_NEAR(drag.target().x(), c.target.x(), 1e-9);
        EXPECT_NEAR(drag.target().y(), c.target.y(), 1e-9);
    }

    // Dragged below the overlay and held there, he hangs with his feet 4 points up.
    BuddyDrag drag = pickedUp();
    drag.move({700, 5000});
    settle(drag);
    // The target of 834.56 plus the length of 61.44.
    EXPECT_NEAR(drag.feet().y(), 896, 1e-6);  // the last of the swing barely lifts them
    EXPECT_NEAR(drag.feet().x(), 700, 1e-3);
}

// Shakes him as hard as the overlay allows, then lets him hang, to check both the limit of the
// swing and its damping.
TEST(BuddyDrag, TheSwingStaysBoundedAndSettles) {
    BuddyDrag drag = pickedUp();
    double widest = 0;
    for (int i = 0; i < 4 * 64; ++i) {
        // Jumps between the left and right edges every 4 steps, a sixteenth of a second, for 4
        // seconds.
        drag.move({i % 8 < 4 ? 0.0 : 1440.0, 400});
        drag.tick(kStep);
        widest = std::max(widest, std::abs(drag.angle()));
    }
    EXPECT_LE(widest, 1.1);
    // Makes sure he really swung, or the upper bound would prove nothing.
    EXPECT_GT(widest, 0.5);
    settle(drag);
    EXPECT_LT(std::abs(drag.angle()), 1e-3);
    EXPECT_LT(std::abs(drag.spin()), 1e-2);
}

// Checks a fall from a calm hang: the release velocity gives a small sideways start and no
// vertical one, and the floor lies 2.88 points below the feet at that moment.
TEST(BuddyDrag, LetGoHeLandsAtMost288PointsLower) {
    struct Case {
        const char* name;
        QPointF velocity;
        double drift;  // the starting sideways speed of the fall
    };
    const Case cases[] = {
        {"dropped", {0, 0}, 0},
        {"flung right", {1000, -300}, 0.15 * 600},
        {"flung hard left: the speed is capped", {-9000, 0}, -0.15 * 1400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuddyDrag drag = pickedUp();
        drag.move({700, 400});
        // He must hang still first, or the swing left over would disturb the expected sideways
        // speed.
        settle(drag);
        const QPointF letGo = drag.feet();
        drag.release(c.velocity);
        EXPECT_EQ(drag.phase(), DragPhase::drop);
        EXPECT_EQ(drag.state(), MascotState::fall);
        EXPECT_EQ(drag.emotion(), MascotEmotion::scared);
        EXPECT_NEAR(drag.fallVelocity().x(), c.drift, 1e-3);
        // Even the fling with an upward speed of 300 starts its fall from rest vertically.
        EXPECT_EQ(drag.fallVelocity().y(), 0);
        EXPECT_NEAR(drag.floor(), letGo.y() + 2.88, 1e-9);
        // Gives up after 640 steps, 10 seconds, so a fall that never ends fails at the ASSERT
        // below instead of hanging the test.
        int n = 0;
        while (drag.phase() == DragPhase::drop && n++ < 640) drag.tick(kStep);
        ASSERT_EQ(drag.phase(), DragPhase::land);
        // Exact, because landing puts the feet on the floor and not wherever the last step took
        // them.
        EXPECT_EQ(drag.feet().y(), drag.floor());
        EXPECT_EQ(drag.angle(), 0);
        // He drifts the way he was flung, a little.
        const double drift = drag.feet().x() - letGo.x();
        // Allows a tenth of the starting speed: about 9 points for the fling to the right and 21
        // for the one to the left.
        EXPECT_NEAR(drift, 0, 1e-3 + std::abs(c.drift) * 0.1);
        if (c.drift != 0) {
            // The product is positive only when he moved in the direction of the fling.
            EXPECT_GT(drift * c.drift, 0);
        }
        EXPECT_EQ(drag.emotion(), MascotEmotion::happy);
        EXPECT_EQ(drag.state(), MascotState::idle);
        EXPECT_EQ(drag.sample().feet, QPointF(drag.feet().x(), drag.floor()));
    }
}

TEST(BuddyDrag, LetGoBelowTheFloorLineHeLandsAtOnce) {
    // Hanging with his feet 6 points below the overlay's bottom.
    BuddyDrag drag(kOverlay, {700, 800}, kGirlHand, QPointF(700, 906) + 0.48 * kGirlHand, {100, 756}, 895.2);
    // The floor would be 906 + 2.88, but it is kept 4 points above the overlay's bottom, at 896.
    // That is already above his feet, so the first step lands him and lifts him onto it.
    drag.release({0, 0});
    EXPECT_EQ(drag.floor(), 896);
    drag.tick(kStep);
    EXPECT_EQ(drag.phase(), DragPhase::land);
    EXPECT_EQ(drag.feet(), QPointF(700, 896));
}

// Released straight from the grab, so the history has no dangle in it.
TEST(BuddyDrag, LandsSquashesAndIsDone) {
    BuddyDrag drag = pickedUp();
    drag.release({0, 0});
    while (drag.phase() == DragPhase::drop) drag.tick(kStep);
    std::vector<double> squash;
    while (drag.phase() == DragPhase::land) {
        // Read before each tick, so the first value belongs to phase time 0 and the last to 38/64
        // = 0.59375 s, still within the 0.6 s.
        squash.push_back(drag.squash());
        EXPECT_EQ(drag.sample().time, drag.phaseTime());
        drag.tick(kStep);
    }
    EXPECT_EQ(squash.front(), 1);
    // He is pressed to about 0.78 of his height, springs to about 1.05, and is back at 1 when
    // done.
    EXPECT_NEAR(*std::min_element(squash.begin(), squash.end()), 0.78, 0.02);
    EXPECT_NEAR(*std::max_element(squash.begin(), squash.end()), 1.05, 0.02);
    // 0.6 s of landing: 39 steps of 1/64 s.
    EXPECT_EQ(squash.size(), 39u);
    EXPECT_EQ(drag.phase(), DragPhase::done);
    EXPECT_EQ(drag.squash(), 1);
    EXPECT_EQ(drag.history(),
              (std::vector<DragPhase>{DragPhase::grab, DragPhase::drop, DragPhase::land, DragPhase::done}));
    const double age = drag.age();
    // Once done, a tick changes nothing, not even his age.
    drag.tick(kStep);
    EXPECT_EQ(drag.age(), age);
}

// Tries the same late move and release in each phase after the release, with values that would
// clearly change target, floor and fall if they were taken.
TEST(BuddyDrag, MovesAndReleasesAreIgnoredFromTheDropOn) {
    BuddyDrag drag = pickedUp();
    drag.move({700, 400});
    ticks(drag, 20);
    drag.release({500, 0});
    // One drag is carried through the three phases. The comparison with < relies on DragPhase
    // listing them in the order they happen.
    for (const DragPhase until : {DragPhase::drop, DragPhase::land, DragPhase::done}) {
        SCOPED_TRACE(dragPhaseName(until).toStdString());
        while (drag.phase() < until) drag.tick(kStep);
        const QPointF target = drag.target();
        const double floor = drag.floor();
        const QPointF fall = drag.fallVelocity();
        const auto history = drag.history();
        drag.move({10, 10});
        drag.release({-3000, 0});
        EXPECT_EQ(drag.target(), target);
        EXPECT_EQ(drag.floor(), floor);
        EXPECT_EQ(drag.fallVelocity(), fall);
        EXPECT_EQ(drag.history(), history);
    }
}

// Compares the sample with the drag's own values while he is held and swinging. It is reported as
// a fall phase although he has not been let go; the state tells that he dangles.
TEST(BuddyDrag, SamplesWhatTheViewDraws) {
    BuddyDrag drag = pickedUp();
    drag.move({900, 400});
    // Ten steps are 0.15625 s, still in the grab, with the pivot on its way from 410 towards 900.
    ticks(drag, 10);
    const ClimbSample s = drag.sample();
    EXPECT_EQ(s.phase, ClimbPhase::fall);
    EXPECT_EQ(s.feet, drag.feet());
    EXPECT_EQ(s.scale, 0.48);
    EXPECT_EQ(s.facing, 1);
    EXPECT_EQ(s.state, MascotState::dangle);
    // While held the sample's time is his age, whereas during the landing it is the time in the
    // phase.
    EXPECT_EQ(s.time, drag.age());
    EXPECT_EQ(s.tilt, drag.angle());
    // Without a real tilt, the comparison above could pass with both sides at 0.
    EXPECT_NE(s.tilt, 0);
    EXPECT_EQ(s.swing, drag.spin());
    EXPECT_EQ(s.blend, 1);
    EXPECT_FALSE(s.blendFrom);
    EXPECT_FALSE(s.scene);
}

}  // namespace
}  // namespace zivo::buddy_stage
