/*
 * Turns a pose into joint positions by placing the torso first and then following each limb
 * outwards, shoulder to hand and hip to toe. The point and part queries read the fields that solve
 * stores, so solve has to run before them.
 */
#include "app/buddy/rig/rig_solved.h"

#include "app/buddy/rig/rig_math.h"

namespace zivo::buddy {

void RigSolved::solve(const RigView& rig, const RigPose& pose) {
    // Only the address is kept, so the view must outlive this result.
    view = &rig;
    pelvisRest = rig.pelvis;
    pelvis = pelvisRest + pose.pelvisShift;
    torsoAngle = pose.torsoAngle;
    torsoScaleY = pose.torsoStretch;
    // A stretch of 1.2 gives a width of 0.88.
    torsoScaleX = 1 - (pose.torsoStretch - 1) * 0.6;
    rotation = pose.rotation;
    rotationPivot = pose.rotationPivot;
    // torsoPoint reads the pelvis, angle and scales, so they are all set above this line.
    neck = torsoPoint(rig.neck) + pose.headShift;
    headAngle = pose.torsoAngle + pose.headAngle;
    for (int s = 0; s < 2; ++s) {
        const auto& r = rig.rest[s];
        auto& out = sides[s];
        out.shoulder = torsoPoint(r.shoulder) + pose.shoulderShift[s];
        out.elbow =
            out.shoulder + RigMath::dir(pose.upperArmAngle[s]) * (rig.upperArmLength[s] * pose.upperArmStretch[s]);
        const QPointF forearm = RigMath::dir(pose.forearmAngle[s]);
        out.wrist = out.elbow + forearm * rig.forearmLength[s];
        out.handTip = out.elbow + forearm * (rig.forearmLength[s] + rig.handLength[s]);
        // The hip follows the pelvis but not the torso's turn or stretch, so leaning leaves the
        // legs in place.
        out.hip = pelvis + (r.hip - pelvisRest) + pose.hipShift[s];
        out.knee = out.hip + RigMath::dir(pose.thighAngle[s]) * (rig.thighLength[s] * pose.thighStretch[s]);
        out.ankle = out.knee + RigMath::dir(pose.shinAngle[s]) * rig.shinLength[s];
        out.heel = out.ankle + RigMath::rotate(rig.heelOffset[s], -pose.footAngle[s]);
        out.toe = out.ankle + RigMath::rotate(rig.toeOffset[s], -pose.footAngle[s]);
    }
}

QPointF RigSolved::torsoPoint(QPointF p) const {
    const QPointF d = p - pelvisRest;
    return RigMath::rotate({d.x() * torsoScaleX, d.y() * torsoScaleY}, torsoAngle) + pelvis;
}

QPointF RigSolved::world(QPointF p) const {
    if (rotation == 0) return p;
    return RigMath::rotate(p - rotationPivot, rotation) + rotationPivot;
}

RigPartTransform RigSolved::partTransform(const RigPart& part, const RigPose& pose) const {
    const int s = part.side;
    // Taken before the bone is known, so side must be a valid index even for torso and head.
    const auto& at = sides[s];
    switch (part.boneKind) {
        case RigBone::torso:
            return {pelvis, torsoAngle, 1};
        case RigBone::head:
            return {neck, headAngle, 1};
        case RigBone::upperArm:
            // Limb angles are rig angles; the minus makes them canvas rotations.
            return {at.shoulder, -pose.upperArmAngle[s], pose.upperArmStretch[s]};
        case RigBone::forearm:
            return {at.elbow, -pose.forearmAngle[s], 1};
        case RigBone::thigh:
            return {at.hip, -pose.thighAngle[s], pose.thighStretch[s]};
        case RigBone::shin:
            return {at.knee, -pose.shinAngle[s], 1};
        case RigBone::foot:
            return {at.ankle, -pose.footAngle[s], 1};
    }
    return {};
}

}  // namespace zivo::buddy
