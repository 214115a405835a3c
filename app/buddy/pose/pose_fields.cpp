/*
 * Provides one table that pairs each listed pose field with its name and a typed member pointer,
 * so that code can walk a pose without naming its fields. The variant in PoseField keeps the
 * field's type, and a reader visits it and applies the pointer to a Pose.
 */
#include "app/buddy/pose/pose_fields.h"

#include <array>

namespace zivo::buddy {

// The span points into static storage, so it stays valid after the call and can be kept.
std::span<const PoseField> poseFields() {
    // Built once, on the first call. The size is written out and has to grow with the list: an
    // extra entry does not compile, while a size too large leaves entries with a null name and a
    // null member pointer at the end.
    static const std::array<PoseField, 53> kFields{{
        {"bodyX", &Pose::bodyX},
        {"bodyY", &Pose::bodyY},
        {"tilt", &Pose::tilt},
        {"tiltPivotY", &Pose::tiltPivotY},
        {"lean", &Pose::lean},
        {"scaleX", &Pose::scaleX},
        {"scaleY", &Pose::scaleY},
        {"facing", &Pose::facing},
        {"headTilt", &Pose::headTilt},
        {"headBob", &Pose::headBob},
        {"faceTurn", &Pose::faceTurn},
        {"gazeX", &Pose::gazeX},
        {"gazeY", &Pose::gazeY},
        {"backUpperArm", &Pose::backUpperArm},
        {"backForearm", &Pose::backForearm},
        {"frontUpperArm", &Pose::frontUpperArm},
        {"frontForearm", &Pose::frontForearm},
        {"backThigh", &Pose::backThigh},
        {"backShin", &Pose::backShin},
        {"frontThigh", &Pose::frontThigh},
        {"frontShin", &Pose::frontShin},
        {"frontFoot", &Pose::frontFoot},
        {"backFoot", &Pose::backFoot},
        {"feetOut", &Pose::feetOut},
        {"backArmInFront", &Pose::backArmInFront},
        {"thumbUp", &Pose::thumbUp},
        {"fingerUp", &Pose::fingerUp},
        {"eyes", &Pose::eyes},
        {"mouth", &Pose::mouth},
        {"brows", &Pose::brows},
        {"blink", &Pose::blink},
        {"mouthOpen", &Pose::mouthOpen},
        {"browLift", &Pose::browLift},
        {"blush", &Pose::blush},
        {"sign", &Pose::sign},
        {"signScale", &Pose::signScale},
        {"signTilt", &Pose::signTilt},
        {"bubble", &Pose::bubble},
        {"bubbleAmount", &Pose::bubbleAmount},
        {"dust", &Pose::dust},
        {"confetti", &Pose::confetti},
        {"sparkle", &Pose::sparkle},
        {"dizzy", &Pose::dizzy},
        {"alarm", &Pose::alarm},
        {"wind", &Pose::wind},
        {"windPhase", &Pose::windPhase},
        {"stridePhase", &Pose::stridePhase},
        {"clock", &Pose::clock},
        {"heldNote", &Pose::heldNote},
        {"slappedNote", &Pose::slappedNote},
        {"frontHandBusy", &Pose::frontHandBusy},
        {"backHandBusy", &Pose::backHandBusy},
        {"running", &Pose::running},
    }};
    return kFields;
}

}  // namespace zivo::buddy
