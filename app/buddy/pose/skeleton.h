#pragma once

#include "app/buddy/pose/body_context.h"
#include "app/buddy/pose/pose.h"

#include <QPointF>

namespace zivo::buddy::skeleton {

// The buddy's fixed skeleton, in design units. A segment of length L at angle
// a (radians from straight down, growing towards +x) runs from its joint by
// (L sin a, L cos a).
inline constexpr QPointF kFrontShoulder{15, -70};
inline constexpr QPointF kBackShoulder{-15, -70};
inline constexpr QPointF kFrontHip{7, -38};
inline constexpr QPointF kBackHip{-7, -38};
inline constexpr QPointF kNeck{0, -74};
inline constexpr double kHeadAboveNeck = 30;
inline constexpr double kUpperArm = 15;
inline constexpr double kForearm = 14;
inline constexpr double kThigh = 17;
inline constexpr double kShin = 16;

// The end of a segment of `length` at `angle` from `joint`.
QPointF segmentEnd(QPointF joint, double length, double angle);

// Writes the twelve joints of the body context from its pose's limb angles:
// shoulders and hips at their fixed points, elbows and knees one upper
// segment on, hands and ankles one lower segment further.
void placeJoints(BodyContext& body);

}  // namespace zivo::buddy::skeleton
