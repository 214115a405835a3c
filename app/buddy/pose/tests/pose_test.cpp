#include "app/buddy/pose/pose.h"
#include "app/buddy/pose/skeleton.h"
#include "pose_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace zivo::buddy {
namespace {

// Every field set away from its neutral value.
Pose scrambled(double seed) {
    Pose pose;
    int i = 0;
    for (const PoseField& field : poseFields()) {
        ++i;
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(pose.*member)>;
                if constexpr (std::is_same_v<T, double>)
                    pose.*member = seed * i + 0.25;
                else if constexpr (std::is_same_v<T, bool>)
                    pose.*member = !(pose.*member);
                else
                    pose.*member = T(1 + int(seed) % 3);
            },
            field.member);
    }
    pose.reachUpper = seed;
    pose.reachLower = -seed;
    return pose;
}

TEST(Pose, NeutralValues) {
    const Pose pose;
    EXPECT_EQ(pose.tiltPivotY, -38);
    EXPECT_EQ(pose.faceTurn, 0.3);
    EXPECT_EQ(pose.backUpperArm, -0.16);
    EXPECT_EQ(pose.backForearm, -0.04);
    EXPECT_EQ(pose.frontUpperArm, 0.16);
    EXPECT_EQ(pose.frontForearm, 0.04);
    EXPECT_EQ(pose.backThigh, -0.06);
    EXPECT_EQ(pose.frontShin, 0.06);
    EXPECT_EQ(pose.feetOut, 1);
    EXPECT_EQ(pose.mouthOpen, 1);
    EXPECT_EQ(pose.blush, 1);
    EXPECT_EQ(pose.signScale, 1);
    EXPECT_EQ(pose.eyes, Eyes::open);
    EXPECT_EQ(pose.mouth, Mouth::smile);
    EXPECT_EQ(pose.brows, Brows::normal);
    EXPECT_EQ(pose.bubble, Bubble::none);
    EXPECT_EQ(pose.reachUpper, 0);
    EXPECT_EQ(pose.reachLower, 0);
    EXPECT_EQ(toString(Eyes::wink), u"Eyes.wink");
    EXPECT_EQ(toString(Bubble::hey), u"Bubble.hey");
    EXPECT_EQ(bubbleWord(Bubble::giggle), u"hee hee!");
}

TEST(Pose, ResetRestoresEveryFieldButTheReachResults) {
    Pose pose = scrambled(3);
    pose.reset();
    const Pose neutral;
    for (const PoseField& field : poseFields())
        EXPECT_EQ(fieldText(pose, field), fieldText(neutral, field)) << field.name;
    EXPECT_EQ(pose.reachUpper, 3);
    EXPECT_EQ(pose.reachLower, -3);
}

// Fields that keep this pose's value in a cross-fade, and those that switch
// to the other pose's below half way.
const std::set<std::string> kKept{"blush", "dizzy", "windPhase", "stridePhase", "clock", "slappedNote", "running"};
const std::set<std::string> kSwitched{"backArmInFront", "thumbUp", "fingerUp",      "eyes",         "mouth",
                                      "brows",          "bubble",  "frontHandBusy", "backHandBusy", "heldNote"};

TEST(Pose, BlendFromCrossFadesFieldByField) {
    const Pose self = scrambled(2), other = scrambled(5);
    for (const double t : {0.0, 0.25, 0.49, 0.5, 0.75}) {
        Pose blended = self;
        blended.blendFrom(other, t);
        for (const PoseField& field : poseFields()) {
            const std::string name = field.name;
            SCOPED_TRACE(name + " at " + std::to_string(t));
            if (kKept.count(name)) {
                EXPECT_EQ(fieldText(blended, field), fieldText(self, field));
            } else if (kSwitched.count(name)) {
                EXPECT_EQ(fieldText(blended, field), fieldText(t < 0.5 ? other : self, field));
            } else {
                const double a = number(other, field.name), b = number(self, field.name);
                EXPECT_NEAR(number(blended, field.name), a + (b - a) * t, 1e-12);
            }
        }
    }
}

TEST(Pose, BlendFromAtOneOrMoreOrNoNumberChangesNothing) {
    const Pose self = scrambled(2), other = scrambled(5);
    for (const double t : {1.0, 1.5, std::nan("")}) {
        Pose blended = self;
        blended.blendFrom(other, t);
        for (const PoseField& field : poseFields())
            EXPECT_EQ(fieldText(blended, field), fieldText(self, field)) << field.name << " at " << t;
    }
    // Below 0 counts as 0: the other pose, never beyond it.
    Pose under = self;
    under.blendFrom(other, -0.5);
    EXPECT_EQ(under.bodyX, other.bodyX);
    EXPECT_EQ(under.eyes, other.eyes);
}

TEST(Pose, SmoothIsTheSmoothstep) {
    EXPECT_EQ(Pose::smooth(0), 0);
    EXPECT_EQ(Pose::smooth(0.5), 0.5);
    EXPECT_EQ(Pose::smooth(1), 1);
    EXPECT_DOUBLE_EQ(Pose::smooth(0.25), 0.15625);
}

// The hand at the end of the solved arm.
QPointF frontHand(const Pose& pose) {
    BodyContext body;
    body.pose = pose;
    skeleton::placeJoints(body);
    return body.frontHand;
}
QPointF backHand(const Pose& pose) {
    BodyContext body;
    body.pose = pose;
    skeleton::placeJoints(body);
    return body.backHand;
}

TEST(Pose, ReachPlacesTheHandOnAPointInReach) {
    struct Row {
        double x, y, elbowX, elbowY;
    };
    for (const Row row : {Row{24, -96, 1, 0}, Row{7, -52, 1, 1}, Row{-9, -55, 1, 0.6}, Row{36, -60, 0, -1}}) {
        Pose pose;
        pose.reachFront(row.x, row.y, row.elbowX, row.elbowY);
        EXPECT_NEAR(frontHand(pose).x(), row.x, 1e-9) << row.x << ", " << row.y;
        EXPECT_NEAR(frontHand(pose).y(), row.y, 1e-9) << row.x << ", " << row.y;
        EXPECT_EQ(pose.frontUpperArm, pose.reachUpper);
        EXPECT_EQ(pose.frontForearm, pose.reachLower);
    }
    Pose pose;
    pose.reachBack(-28, -62, -1);
    EXPECT_NEAR(backHand(pose).x(), -28, 1e-9);
    EXPECT_NEAR(backHand(pose).y(), -62, 1e-9);
}

TEST(Pose, ReachHandComputedCases) {
    // 29 straight below the front shoulder: solved at 28.99, A = acos(869.4201
    // / 869.7) = 0.025371...; elbowX 1 takes +A, slightly towards +x; the
    // forearm points from the elbow (15 + 15 sin A, -70 + 15 cos A) at the target.
    Pose down;
    down.reachFront(15, -41, 1, 0);
    EXPECT_NEAR(down.frontUpperArm, 0.02537133737162772, 1e-12);
    EXPECT_NEAR(down.frontForearm, -0.027164606484012328, 1e-12);

    // The shoulder itself: distance 1.01, base 0, A = acos(30.0201 / 30.3).
    Pose self;
    self.reachFront(15, -70, 1, 0);
    EXPECT_NEAR(self.frontUpperArm, 0.13602853512087218, 1e-12);
    EXPECT_NEAR(self.frontForearm, -3.005564118468921, 1e-12);

    // No preference: both score 0 and base + A is taken; base = pi/2 for a
    // point level with the shoulder, A = acos(429 / 600).
    Pose level;
    level.reachFront(35, -70, 0, 0);
    EXPECT_NEAR(level.frontUpperArm, 1.5707963267948966 + 0.7741722202788552, 1e-12);

    // The back elbow prefers -x: base = -pi/4, A = acos(229 / (30 sqrt 200)),
    // and base - A points further towards -x.
    Pose back;
    back.reachBack(-25, -60, 0);
    EXPECT_NEAR(back.backUpperArm, -0.7853981633974483 - 1.000646506765871, 1e-12);

    // Out of reach: the elbow is solved for 28.99 and the forearm aims at the
    // target 100 below the shoulder.
    Pose far;
    far.reachFront(15, 30, 1, 0);
    EXPECT_NEAR(far.frontUpperArm, 0.02537133737162772, 1e-12);
    EXPECT_NEAR(far.frontForearm, -0.004476530356929469, 1e-12);
}

TEST(Skeleton, JointsOfTheNeutralPose) {
    BodyContext body;
    skeleton::placeJoints(body);
    EXPECT_EQ(body.frontShoulder, QPointF(15, -70));
    EXPECT_EQ(body.backHip, QPointF(-7, -38));
    // Elbow: shoulder + 15 (sin 0.16, cos 0.16); hand: + 14 (sin 0.04, cos 0.04).
    EXPECT_NEAR(body.frontElbow.x(), 17.38977309921369, 1e-12);
    EXPECT_NEAR(body.frontElbow.y(), -55.191590749365595, 1e-12);
    EXPECT_NEAR(body.frontHand.x(), 17.94962377782657, 1e-12);
    EXPECT_NEAR(body.frontHand.y(), -41.202789256111906, 1e-12);
    // Knee: hip + 17 (sin -0.06, cos -0.06); ankle: + 16 (sin -0.06, cos -0.06).
    EXPECT_NEAR(body.backKnee.x(), -8.019388110150558, 1e-12);
    EXPECT_NEAR(body.backAnkle.y(), -5.059382182138263, 1e-12);
}

}  // namespace
}  // namespace zivo::buddy
