/*
 * Turns limb angles into joint positions: each limb starts at a fixed shoulder or hip, and its
 * lower segment hangs from the joint that the upper one has just placed.
 */
#include "app/buddy/pose/skeleton.h"

#include <cmath>

namespace zivo::buddy::skeleton {

QPointF segmentEnd(QPointF joint, double length, double angle) {
    return {joint.x() + length * std::sin(angle), joint.y() + length * std::cos(angle)};
}

void placeJoints(BodyContext& body) {
    const Pose& pose = body.pose;
    body.frontShoulder = kFrontShoulder;
    body.frontElbow = segmentEnd(kFrontShoulder, kUpperArm, pose.frontUpperArm);
    // Both angles count from straight down, not from the upper arm, so two zeros put the elbow at
    // (15, -55) and the hand at (15, -41).
    body.frontHand = segmentEnd(body.frontElbow, kForearm, pose.frontForearm);
    body.backShoulder = kBackShoulder;
    body.backElbow = segmentEnd(kBackShoulder, kUpperArm, pose.backUpperArm);
    body.backHand = segmentEnd(body.backElbow, kForearm, pose.backForearm);
    body.frontHip = kFrontHip;
    body.frontKnee = segmentEnd(kFrontHip, kThigh, pose.frontThigh);
    body.frontAnkle = segmentEnd(body.frontKnee, kShin, pose.frontShin);
    body.backHip = kBackHip;
    body.backKnee = segmentEnd(kBackHip, kThigh, pose.backThigh);
    body.backAnkle = segmentEnd(body.backKnee, kShin, pose.backShin);
}

}  // namespace zivo::buddy::skeleton
