/*
 * Builds neutral and rest poses and blends one pose into another. A rest pose starts from a full
 * reset, so nothing of the previous frame survives, and then takes its limb angles from the view's
 * rest joints. Blending works in place on the target pose, so the target has to be written before
 * it is blended.
 */
#include "app/buddy/rig/rig_pose.h"

#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_math.h"

namespace zivo::buddy {
namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

}  // namespace

void RigPose::reset(RigViewKind kind) {
    *this = RigPose();
    view = kind;
}

void RigPose::rest(const RigView& rig) {
    // Has to come first, because it overwrites every field. Foot angles stay 0 and stretches 1
    // from here.
    reset(rig.viewKind);
    for (int s = 0; s < 2; ++s) {
        const auto& r = rig.rest[s];
        upperArmAngle[s] = RigMath::angleOf(r.shoulder, r.elbow);
        forearmAngle[s] = RigMath::angleOf(r.elbow, r.wrist);
        thighAngle[s] = RigMath::angleOf(r.hip, r.knee);
        shinAngle[s] = RigMath::angleOf(r.knee, r.ankle);
    }
}

void RigPose::blendFrom(const RigPose& other, double t) {
    if (t >= 1 || other.view != view) return;
    // The weight t belongs to this pose: a shift of 10 blended from 0 at t = 0.25 becomes 2.5.
    pelvisShift = lerp(other.pelvisShift, pelvisShift, t);
    rotation = RigMath::lerpAngle(other.rotation, rotation, t);
    rotationPivot = lerp(other.rotationPivot, rotationPivot, t);
    torsoAngle = RigMath::lerpAngle(other.torsoAngle, torsoAngle, t);
    torsoStretch = lerp(other.torsoStretch, torsoStretch, t);
    headAngle = RigMath::lerpAngle(other.headAngle, headAngle, t);
    headShift = lerp(other.headShift, headShift, t);
    for (int s = 0; s < 2; ++s) {
        shoulderShift[s] = lerp(other.shoulderShift[s], shoulderShift[s], t);
        hipShift[s] = lerp(other.hipShift[s], hipShift[s], t);
        upperArmAngle[s] = RigMath::lerpAngle(other.upperArmAngle[s], upperArmAngle[s], t);
        forearmAngle[s] = RigMath::lerpAngle(other.forearmAngle[s], forearmAngle[s], t);
        thighAngle[s] = RigMath::lerpAngle(other.thighAngle[s], thighAngle[s], t);
        shinAngle[s] = RigMath::lerpAngle(other.shinAngle[s], shinAngle[s], t);
        footAngle[s] = RigMath::lerpAngle(other.footAngle[s], footAngle[s], t);
        thighStretch[s] = lerp(other.thighStretch[s], thighStretch[s], t);
        upperArmStretch[s] = lerp(other.upperArmStretch[s], upperArmStretch[s], t);
    }
    // A flag has no halfway value, so it switches at t = 0.5.
    if (t < 0.5) headFirst = other.headFirst;
}

}  // namespace zivo::buddy
