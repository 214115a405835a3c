/*
 * Checks the angle helpers, the two-bone limb solver and the way from a pose to joint positions
 * against exact numbers. Angles start at 0 along +y, which is down the screen, and grow towards
 * +x. The pose tests rest on that convention: a RigPose is filled for one view of the rig,
 * RigSolved turns view and pose into joints, and partTransform reads single parts off the solved
 * result. Each test builds its own state, so their order does not matter.
 */
#include "app/buddy/rig/rig_math.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/rig/rig_solved.h"

#include "app/buddy/rig/tests/fixture_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zivo::buddy {
namespace {

void expectNear(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

TEST(RigMath, AnglesWrapAndBlendAlongTheShorterArc) {
    // The wrapped range excludes -pi and includes pi: -pi comes out as pi, and 3 pi / 2 loses a
    // full turn to become -pi / 2.
    const struct {
        double x, wrapped;
    } wraps[] = {{3 * std::numbers::pi / 2, -std::numbers::pi / 2},
                 {std::numbers::pi, std::numbers::pi},
                 {-std::numbers::pi, std::numbers::pi},
                 {0, 0},
                 {7 * std::numbers::pi, std::numbers::pi},
                 {-std::numbers::pi / 4, -std::numbers::pi / 4}};
    for (const auto& w : wraps) EXPECT_NEAR(RigMath::wrap(w.x), w.wrapped, 1e-12) << w.x;
    // From 3 to -3 the short way is 2 pi - 6, about 0.283, across pi; half of it added to 3 gives
    // pi, where a plain average would give 0.
    EXPECT_NEAR(RigMath::lerpAngle(3, -3, 0.5), std::numbers::pi, 1e-12);
    expectNear(RigMath::dir(std::numbers::pi / 2), {1, 0}, "dir");
    EXPECT_NEAR(RigMath::angleOf({1, 1}, {1, 5}), 0, 1e-12);
    EXPECT_NEAR(RigMath::angleOf({1, 1}, {-3, 1}), -std::numbers::pi / 2, 1e-12);
}

TEST(TwoBoneIk, ReachesFoldsAndStretches) {
    // Within reach: the ends meet the target, the two bends mirror each other.
    for (const double bend : {1.0, -1.0}) {
        // The middle joint lies (400 + 900 - 324) / 60, about 16.27, along the line to the target
        // and about 11.64 off it; a positive bend puts it on the negative y side.
        const auto r = twoBoneIk({0, 0}, {30, 0}, 20, 18, bend);
        EXPECT_NEAR(RigMath::length(r.middle), 20, 1e-9);
        expectNear(r.middle + RigMath::dir(r.lowerAngle) * 18, {30, 0}, "tip");
        EXPECT_EQ(r.middle.y() < 0, bend > 0);
    }
    // Beyond reach the limb points straight at the target.
    const auto far = twoBoneIk({0, 0}, {0, 100}, 20, 18, 1);
    // The bones reach 38 of the 100 units, so both angles equal the target's direction and the tip
    // stops short of it.
    EXPECT_NEAR(far.upperAngle, 0, 1e-9);
    EXPECT_NEAR(far.lowerAngle, 0, 1e-9);
    expectNear(far.middle, {0, 20}, "straight");
    // At the root the limb folds as tight as it may, without dividing by zero.
    const double folded = twoBoneMinReach(20, 18);
    // Law of cosines with a fold of at most 2.7 radians: the inner angle is pi - 2.7, which leaves
    // about 8.55 between root and tip.
    EXPECT_NEAR(folded, std::sqrt(400 + 324 - 720 * std::cos(std::numbers::pi - 2.7)), 1e-12);
    // With the target on the root there is no direction to aim at; the tip then goes straight
    // down, at angle 0, by the minimum reach. The root at (5, 5) also shows that the middle joint
    // is an absolute position, not an offset.
    const auto atRoot = twoBoneIk({5, 5}, {5, 5}, 20, 18, -1);
    EXPECT_NEAR(RigMath::length(atRoot.middle - QPointF(5, 5)), 20, 1e-9);
    expectNear(atRoot.middle + RigMath::dir(atRoot.lowerAngle) * 18, QPointF(5, 5 + folded), "folded tip");
}

TEST(RigPose, RestFollowsTheRestBones) {
    const auto rig = fixture::rig();
    RigPose pose;
    // A round trip: rest() derives angles from the view's rest bones, and solving them must land
    // on the same joints.
    pose.rest((*rig)[RigViewKind::side]);
    EXPECT_EQ(pose.view, RigViewKind::side);
    RigSolved solved;
    solved.solve((*rig)[RigViewKind::side], pose);
    const auto& r = (*rig)[RigViewKind::side].rest;
    for (int s = 0; s < 2; ++s) {
        expectNear(solved.sides[s].elbow, r[s].elbow, "elbow");
        expectNear(solved.sides[s].handTip, r[s].hand, "hand");
        expectNear(solved.sides[s].knee, r[s].knee, "knee");
        expectNear(solved.sides[s].heel, r[s].heel, "heel");
        expectNear(solved.sides[s].toe, r[s].toe, "toe");
    }
}

TEST(RigPose, BlendFromMovesFromTheOtherPose) {
    RigPose mine;
    mine.reset(RigViewKind::side);
    mine.torsoAngle = 3;
    mine.pelvisShift = {10, 0};
    mine.thighStretch[1] = 2;
    mine.headFirst = true;
    RigPose other;
    other.reset(RigViewKind::side);
    other.torsoAngle = -3;
    other.upperArmAngle[0] = 1;

    auto unchanged = mine;
    // The argument is the share of the pose being called: 1 keeps it whole, 0 takes the other one.
    unchanged.blendFrom(other, 1);
    EXPECT_EQ(unchanged, mine);
    RigPose front;
    // A freshly built pose, never reset to the side view, contributes nothing even at a share of
    // 0.3.
    unchanged.blendFrom(front, 0.3);
    EXPECT_EQ(unchanged, mine);

    auto copy = mine;
    copy.blendFrom(other, 0);
    EXPECT_EQ(copy, other);

    auto half = mine;
    half.blendFrom(other, 0.5);
    // The absolute value accepts either sign, since pi and -pi are the same direction.
    EXPECT_NEAR(std::abs(half.torsoAngle), std::numbers::pi, 1e-12);  // across pi, not through 0
    EXPECT_EQ(half.pelvisShift, QPointF(5, 0));
    // The other pose still has the stretch of 1 that reset() gave it, so the middle of 2 and 1 is
    // 1.5.
    EXPECT_DOUBLE_EQ(half.thighStretch[1], 1.5);
    EXPECT_DOUBLE_EQ(half.upperArmAngle[0], 0.5);
    // A flag cannot be mixed, so it switches over: at a share of 0.5 it is still this pose's, at
    // 0.49 the other's.
    EXPECT_TRUE(half.headFirst);
    auto early = mine;
    early.blendFrom(other, 0.49);
    EXPECT_FALSE(early.headFirst);
}

// Worked by hand from the solver's formulas on the fixture's front view.
TEST(RigSolved, SolvesAPosedViewAndItsPartTransforms) {
    const auto rig = fixture::rig();
    const auto& view = (*rig)[RigViewKind::front];
    RigPose pose;
    pose.reset(RigViewKind::front);
    pose.pelvisShift = {2, 3};
    pose.torsoAngle = std::numbers::pi / 2;
    pose.torsoStretch = 1.1;
    pose.headAngle = 0.25;
    pose.headShift = {1, 1};
    pose.shoulderShift[1] = {0, -1};
    pose.upperArmAngle[1] = 0;
    pose.upperArmStretch[1] = 1.5;
    pose.forearmAngle[1] = std::numbers::pi / 2;
    pose.thighStretch[0] = 0.5;
    pose.footAngle[0] = std::numbers::pi / 2;
    pose.rotation = std::numbers::pi;
    pose.rotationPivot = {0, -50};
    RigSolved solved;
    solved.solve(view, pose);

    expectNear(solved.pelvis, {2, -47}, "pelvis");
    // A longer torso gets narrower: a stretch of 1.1 goes with a width of 0.94.
    EXPECT_NEAR(solved.torsoScaleX, 0.94, 1e-12);
    EXPECT_NEAR(solved.torsoScaleY, 1.1, 1e-12);
    // neck: (0, -45) stretched to (0, -49.5), turned a quarter to (49.5, 0).
    expectNear(solved.neck, {52.5, -46}, "neck");
    // The head angle is relative to the torso, so the two add up; limb angles are absolute, which
    // is why the arm below hangs straight down from a turned torso.
    EXPECT_NEAR(solved.headAngle, std::numbers::pi / 2 + 0.25, 1e-12);
    const auto& arm = solved.sides[1];
    // The shoulder is scaled and turned with the torso, but its shift is added unturned: (14.1,
    // -44) turns to (44, 14.1), the shift makes it (44, 13.1), and the pelvis brings it to (46,
    // -33.9).
    expectNear(arm.shoulder, {46, -33.9}, "shoulder");
    expectNear(arm.elbow, {46, -3.9}, "elbow");
    expectNear(arm.wrist, {64, -3.9}, "wrist");
    expectNear(arm.handTip, {71, -3.9}, "hand tip");
    const auto& leg = solved.sides[0];
    expectNear(leg.hip, {-8, -47}, "hip");  // moves with the pelvis, does not turn with the torso
    expectNear(leg.knee, {-8, -35}, "knee");
    expectNear(leg.ankle, {-8, -14}, "ankle");
    expectNear(leg.heel, {-3, -10}, "heel");
    expectNear(leg.toe, {-3, -22}, "toe");
    // The rest pelvis (0, -50) maps to the shifted pelvis, as the torso turns and stretches about
    // that point.
    expectNear(solved.torsoPoint({0, -50}), {2, -47}, "torso point");
    // The solved joints leave out the whole figure's rotation; world() adds it, here half a turn
    // about (0, -50).
    expectNear(solved.world({1, -50}), {-1, -50}, "world");

    // Limb parts turn by the negative of their pose angle, because bone angles grow from +y to +x
    // while a drawing rotation goes from +x to +y. The torso reports a stretch of 1 although the
    // pose stretches it by 1.1.
    const struct {
        const char* bone;
        QPointF anchor;
        double angle, stretch;
    } parts[] = {
        {"torso", {2, -47}, std::numbers::pi / 2, 1},
        {"head", {52.5, -46}, std::numbers::pi / 2 + 0.25, 1},
        {"upperArm1", {46, -33.9}, 0, 1.5},
        {"forearm1", {46, -3.9}, -std::numbers::pi / 2, 1},
        {"thigh0", {-8, -47}, 0, 0.5},
        {"shin0", {-8, -35}, 0, 1},
        {"foot0", {-8, -14}, -std::numbers::pi / 2, 1},
        {"shoe0", {-8, -14}, -std::numbers::pi / 2, 1},
    };
    for (const auto& p : parts) {
        RigPart part;
        part.bone = p.bone;
        // The bone name carries both kind and side: "forearm1" is the forearm of side 1.
        part.boneKind = rigBoneOf(part.bone);
        part.side = rigBoneSide(part.bone);
        const auto t = solved.partTransform(part, pose);
        expectNear(t.anchor, p.anchor, p.bone);
        EXPECT_NEAR(t.angle, p.angle, 1e-12) << p.bone;
        EXPECT_DOUBLE_EQ(t.stretch, p.stretch) << p.bone;
    }
}

}  // namespace
}  // namespace zivo::buddy
