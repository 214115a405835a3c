#pragma once

#include <QPointF>

#include <array>

namespace zivo::buddy::assetgen {

// The boy's body as a few points in space, seen turned about his vertical axis
// by `yaw`: 0 faces the viewer, pi/2 faces +x (a profile), pi shows his back.
// Every view's joints, shapes and drawing order come from this one body, so
// the views are the same boy. Design units, ground at y = 0, y down.
namespace boy_body {

// Rest proportions. Side-view thigh and shin add up to 50.5 so the walk keeps
// its pelvis level; chin, ear and hand sit where the gaits reach for them.
inline constexpr double kPelvisY = -57;
inline constexpr double kNeckY = -95;
inline constexpr double kUpperArm = 15;
inline constexpr double kForearm = 13.5;
inline constexpr double kHand = 6;
inline constexpr double kAnkleY = -6.5;
inline constexpr double kShin = 24.5;
inline constexpr double kThigh = 26;

// The head point of the front view: the anchor of faces and hats, placed so a
// face sprite's mouth lands on the mouth of turn_front.
inline constexpr QPointF kFrontHead{0.58, -113.18};

struct Joints {
    QPointF shoulder, elbow, wrist, hand, hip, knee, ankle, heel, toe;
};

// The limb joints of side 0 and side 1 at rest. Side 1 is +x in front and back
// views, and the far side once turned past the front.
std::array<Joints, 2> restJoints(double yaw);

// How far towards the viewer a side's limbs are; the nearer side draws last.
double sideDepth(double yaw, int side);

// A point of the body's surface seen at this yaw: `lateral` towards side 1,
// `forward` towards his face.
double screenX(double yaw, double lateral, double forward);

}  // namespace boy_body

}  // namespace zivo::buddy::assetgen
