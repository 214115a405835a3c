/*
 * Checks the gaits by their visible result: a motion writes a pose, RigSolved turns it into
 * joints, and the joints are compared with positions worked out from the fixture's round lengths.
 * Where a gait adds to idle, the same idle pose goes into a second pose and only the difference is
 * tested. Canvas y grows downwards and the ground is y = 0, so a lifted foot has a negative y and
 * a sinking pelvis a positive shift.
 */
#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/rig/rig_gait.h"

#include "app/buddy/rig/tests/fixture_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zivo::buddy {
namespace {

constexpr double kPi = std::numbers::pi;

class RigMotionTest : public ::testing::Test {
protected:
    // Picks the rig view from the pose itself. The returned reference is to the shared member, so
    // the next call overwrites it.
    const RigSolved& solve(const RigPose& p) {
        solved.solve(motion.rig()[p.view], p);
        return solved;
    }
    // Where leg 0's foot meets the ground while it rolls over the toe, whose x
    // the planner shortens by `shortening`.
    QPointF ballOfFoot(double shortening) {
        // Uses the member pose, so the gait has to be written there first.
        const auto& at = solve(pose);
        const QPointF toe = motion.side().toeOffset[0];
        return at.sides[0].ankle + RigMath::rotate({toe.x() * shortening, toe.y()}, -pose.footAngle[0]);
    }
    // Angles are compared as plain numbers without wrapping, so two equal directions a full turn
    // apart count as different.
    static void expectSamePose(const RigPose& a, const RigPose& b, double tolerance) {
        EXPECT_NEAR(a.pelvisShift.y(), b.pelvisShift.y(), tolerance);
        for (int s = 0; s < 2; ++s) {
            EXPECT_NEAR(a.thighAngle[s], b.thighAngle[s], tolerance) << s;
            EXPECT_NEAR(a.shinAngle[s], b.shinAngle[s], tolerance) << s;
            EXPECT_NEAR(a.footAngle[s], b.footAngle[s], tolerance) << s;
            EXPECT_NEAR(a.upperArmAngle[s], b.upperArmAngle[s], tolerance) << s;
            EXPECT_NEAR(a.forearmAngle[s], b.forearmAngle[s], tolerance) << s;
        }
        EXPECT_NEAR(a.headAngle, b.headAngle, tolerance);
    }

    RigMotion motion{fixture::rig()};
    RigPose pose;
    RigPose other;
    RigSolved solved;
};

TEST(RigGait, ClimbRiseAndReach) {
    EXPECT_DOUBLE_EQ(RigGait::climbRise(0), 0);
    EXPECT_DOUBLE_EQ(RigGait::climbRise(1), 24);
    EXPECT_DOUBLE_EQ(RigGait::climbRise(2.5), 60);
    // An even climb would give 24 x 0.1 = 2.4 here and 24 x 0.2 = 4.8 across the middle, so these
    // bounds prove the easing.
    EXPECT_LT(RigGait::climbRise(0.1), 2.4);  // slow at the grips, fast while the arms pull
    EXPECT_GT(RigGait::climbRise(0.6) - RigGait::climbRise(0.4), 4.8);
    double last = 0;
    // Steps of 1/64 up to 8 cover several whole climbing steps and the joins between them.
    for (int i = 1; i <= 512; ++i) {
        const double now = RigGait::climbRise(i / 64.0);
        EXPECT_GE(now, last) << i / 64.0;
        last = now;
    }
    EXPECT_NEAR(RigGait::climbReach(), 122.674, 5e-4);
}

TEST_F(RigMotionTest, IdleWithoutAmountIsTheRestPose) {
    RigPose rest;
    rest.rest(motion.front());
    for (const double t : {0.0, 0.7, 13.2}) {
        motion.idle(pose, t, 0);
        // The defaulted comparison covers each field and takes angles and stretches exactly, so an
        // amount of 0 may not leave even a rounding error in them.
        EXPECT_EQ(pose, rest) << t;
    }
}

TEST_F(RigMotionTest, LandSinksWithFeetPlanted) {
    const struct {
        double squash, sink;
        bool planted;
    } cases[] = {{1, 0, true}, {0.5, 20.8, true}, {0.2, 20.8, true}, {1.1, -5.2, false}};
    for (const auto& c : cases) {
        motion.land(pose, c.squash);
        EXPECT_NEAR(pose.pelvisShift.y(), c.sink, 1e-9) << c.squash;
        if (!c.planted) continue;
        const auto& at = solve(pose);
        for (int s = 0; s < 2; ++s) {
            EXPECT_NEAR(at.sides[s].ankle.x(), motion.front().rest[s].ankle.x(), 1e-9) << c.squash;
            EXPECT_NEAR(at.sides[s].ankle.y(), motion.front().rest[s].ankle.y(), 1e-9) << c.squash;
        }
    }
    // The arms swing out, each to its own side.
    motion.land(pose, 0.5);
    RigPose rest;
    rest.rest(motion.front());
    // Side 0 lies at negative x, so outwards has the opposite sign there.
    EXPECT_NEAR(pose.upperArmAngle[0] - rest.upperArmAngle[0], -0.64, 1e-12);
    EXPECT_NEAR(pose.upperArmAngle[1] - rest.upperArmAngle[1], 0.64, 1e-12);
}

TEST_F(RigMotionTest, WalkAndRunRepeatEveryTurn) {
    for (const double phase : {0.3, 2.0, 4.4}) {
        motion.walk(pose, phase);
        // Adding a full turn rounds the phase slightly, so the tolerance is looser than for solved
        // joints.
        motion.walk(other, phase + 2 * kPi);
        expectSamePose(pose, other, 1e-6);
        motion.run(pose, phase);
        motion.run(other, phase + 2 * kPi);
        expectSamePose(pose, other, 1e-6);
    }
}

TEST_F(RigMotionTest, WalkingStanceHeelStaysOnTheGroundGlidingBack) {
    // Leg 0 is at stance phase x when the walk is at x of a cycle; the heel
    // carries the weight from 0.08 to 0.38.
    for (const double x : {0.1, 0.2, 0.3}) {
        motion.walk(pose, 2 * kPi * x);
        const auto& heel = solve(pose).sides[0].heel;
        EXPECT_NEAR(heel.y(), 0, 1e-9) << x;
        // The heel moves back by 72 units a cycle: 3.8 at x = 0.1 and -10.6 at x = 0.3.
        EXPECT_NEAR(heel.x(), 11 - 72 * x, 1e-9) << x;
    }
    // Rolling over the toe, the ball of the foot (the toe's x shortened to 0.6) stays put on the ground.
    for (const double x : {0.45, 0.55}) {
        motion.walk(pose, 2 * kPi * x);
        const QPointF ball = ballOfFoot(0.6);
        EXPECT_NEAR(ball.y(), 0, 1e-9) << x;
        // The heel reaches 11 - 72 x 0.38 = -16.36 when the roll begins. The ankle is 4 ahead of
        // it and the ball 4.8 ahead of the ankle, so the ball starts at -7.56 and keeps the same
        // pace, reaching -12.6 at x = 0.45.
        EXPECT_NEAR(ball.x(), -16.36 + (0.6 * 8 + 4) - 72 * (x - 0.38), 1e-9) << x;
    }
}

TEST_F(RigMotionTest, SwingingFeetClearTheirLift) {
    for (const double x : {0.7, 0.8, 0.9}) {
        motion.walk(pose, 2 * kPi * x);
        const auto& foot = solve(pose).sides[0];
        // The swing fills the last 0.38 of the cycle, so the required lift is 0 at both ends and
        // peaks at 1.2 at x = 0.81. Both ends of the foot may be higher, never lower.
        const double lift = 1.2 * std::sin(kPi * (x - 0.62) / 0.38);
        EXPECT_LE(foot.toe.y(), -lift + 1e-9) << x;
        EXPECT_LE(foot.heel.y(), -lift + 1e-9) << x;
    }
    for (const double x : {0.5, 0.7, 0.9}) {
        motion.run(pose, 2 * kPi * x);
        const auto& foot = solve(pose).sides[0];
        // A run swings from 0.3 to the end of the cycle, with the peak of 1.5 at x = 0.65.
        const double lift = 1.5 * std::sin(kPi * (x - 0.3) / 0.7);
        EXPECT_LE(foot.toe.y(), -lift + 1e-9) << x;
        EXPECT_LE(foot.heel.y(), -lift + 1e-9) << x;
    }
}

TEST_F(RigMotionTest, RunningStanceLandsOnTheToeGlidingBackFaster) {
    for (const double x : {0.05, 0.15, 0.25}) {
        motion.run(pose, 2 * kPi * x);
        const QPointF ball = ballOfFoot(0.55);
        EXPECT_NEAR(ball.y(), 0, 1e-9) << x;
        // The ball goes from 8.4 at x = 0.05 to -11.6 at x = 0.25, which is 100 units a cycle
        // against the walk's 72.
        EXPECT_NEAR(ball.x(), 0.55 * 8 + 9 - 100 * x, 1e-9) << x;
    }
}

TEST_F(RigMotionTest, ListeningWhileNoddingNeverCrouchesOrHops) {
    for (double t = 0; t < 0.7; t += 0.02) {
        motion.listen(pose, t, true);
        // Listening rests on idle at 0.35, so taking the same idle away leaves only what listening
        // adds to the pelvis.
        motion.idle(other, t, 0.35);
        EXPECT_EQ(pose.pelvisShift, other.pelvisShift) << t;
    }
    motion.listen(pose, 0.05, false);
    motion.idle(other, 0.05, 0.35);
    EXPECT_GT(pose.pelvisShift.y(), other.pelvisShift.y());  // the dip
    motion.listen(pose, 0.25, false);
    motion.idle(other, 0.25, 0.35);
    EXPECT_LT(pose.pelvisShift.y(), other.pelvisShift.y() - 7);  // the hop
}

TEST_F(RigMotionTest, TalkAlternatesArms) {
    const struct {
        double t;
        int gesturing;
    } cases[] = {{0.9, 1}, {2.7, 0}, {4.5, 1}};
    for (const auto& c : cases) {
        motion.talk(pose, c.t);
        motion.idle(other, c.t, 0.45);
        const int still = 1 - c.gesturing;
        // The arm that is not gesturing must match plain idle at 0.45, which shows that the
        // gesture touches one side at a time.
        EXPECT_DOUBLE_EQ(pose.upperArmAngle[still], other.upperArmAngle[still]) << c.t;
        EXPECT_GT(std::abs(pose.upperArmAngle[c.gesturing] - other.upperArmAngle[c.gesturing]), 0.1) << c.t;
    }
}

TEST_F(RigMotionTest, ClimbHandsMoveHoldToHold) {
    const double grip = RigGait::climbReach();
    // At a whole step the moving hand (side 0 for even steps) is at its start hold and nothing sways.
    motion.climb(pose, 2);
    EXPECT_EQ(pose.view, RigViewKind::back);
    EXPECT_NEAR(pose.pelvisShift.x(), 0, 1e-12);
    const auto& whole = solve(pose);
    EXPECT_NEAR(whole.sides[0].handTip.x(), -29, 1e-9);
    // Holds are measured from the wall and the hand from the risen body, so y is the rise minus
    // the hold: after two steps 48 - (24 + grip).
    EXPECT_NEAR(whole.sides[0].handTip.y(), 48 - (24 + grip), 1e-9);
    EXPECT_NEAR(whole.sides[1].handTip.y(), 48 - (48 + grip), 1e-9);
    // Halfway the sway is largest and the hand is between holds, 3 lifted on its arc.
    motion.climb(pose, 2.5);
    EXPECT_NEAR(pose.pelvisShift.x(), -2.6, 1e-12);
    // Refers to the same object as the earlier result, so the checks on the whole step have to be
    // finished before this.
    const auto& half = solve(pose);
    EXPECT_NEAR(half.sides[0].handTip.x(), -29 - 7, 1e-9);
    // The body has risen 60, and 48 is midway between the hand's hold at 24 and one two steps
    // higher at 72.
    EXPECT_NEAR(half.sides[0].handTip.y(), 60 - (48 + grip) - 3, 1e-9);
}

TEST_F(RigMotionTest, DangleLegsTrailTheSwing) {
    const double t = 0.3;
    motion.dangle(pose, t, 0);
    EXPECT_NEAR(pose.thighAngle[0], -pose.thighAngle[1], 1e-12);
    EXPECT_TRUE(pose.headFirst);
    // The held hand stays on the pointer once the whole figure is turned.
    const auto& held = solve(pose);
    // Solved joints leave out the whole-figure rotation, so world has to be applied before
    // comparing with the pointer's hold.
    const QPointF hand = held.world(held.sides[1].handTip);
    EXPECT_NEAR(hand.x(), motion.dangleHand().x(), 1e-6);
    EXPECT_NEAR(hand.y(), motion.dangleHand().y(), 1e-6);
    // Swings of 3 and -5 both turn the thighs by 0.5, against the swing's sign, so the trail does
    // not grow with the larger swing.
    for (const double swing : {3.0, -5.0}) {
        motion.dangle(other, t, swing);
        for (int s = 0; s < 2; ++s)
            EXPECT_NEAR(other.thighAngle[s] - pose.thighAngle[s], swing > 0 ? -0.5 : 0.5, 1e-12) << swing;
    }
}

}  // namespace
}  // namespace zivo::buddy
