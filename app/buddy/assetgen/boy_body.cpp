#include "app/buddy/assetgen/boy_body.h"

#include <cmath>

namespace zivo::buddy::assetgen::boy_body {
namespace {

// One joint: sideways from the middle, its height, and forward.
struct Point3 {
    double lateral, y, forward;
};

// Side 1's joints; side 0 is their mirror image. The arms hang a little out
// and forward, the legs straight.
constexpr Point3 kShoulder{12, -88, 0};
constexpr Point3 kHip{6.5, kPelvisY, 0};
constexpr Point3 kAnkle{7, kAnkleY, 0};
constexpr Point3 kHeel{7, 0, -4};
constexpr Point3 kToe{7, 0, 10.5};

// Mirrors laterally for the views past the profile, so side 1 stays on +x.
double facingSign(double yaw) {
    return std::cos(yaw) < -1e-9 ? -1 : 1;
}

QPointF seen(double yaw, int side, Point3 p) {
    const double lateral = (side == 1 ? 1 : -1) * facingSign(yaw) * p.lateral;
    return {screenX(yaw, lateral, p.forward), p.y};
}

// A point `length` on from `from` in the body's own plane, turned out by `out` and forward by `fwd` (radians).
Point3 along(Point3 from, double length, double out, double fwd) {
    return {from.lateral + length * std::sin(out), from.y + length * std::cos(out) * std::cos(fwd),
            from.forward + length * std::cos(out) * std::sin(fwd)};
}

}  // namespace

double screenX(double yaw, double lateral, double forward) {
    return lateral * std::cos(yaw) + forward * std::sin(yaw);
}

double sideDepth(double yaw, int side) {
    const double lateral = (side == 1 ? 1 : -1) * facingSign(yaw);
    return -lateral * std::sin(yaw);
}

std::array<Joints, 2> restJoints(double yaw) {
    const Point3 elbow = along(kShoulder, kUpperArm, 0.1, -0.05);
    const Point3 wrist = along(elbow, kForearm, 0.06, 0.12);
    const Point3 hand = along(wrist, kHand, 0.06, 0.12);
    const Point3 knee{6.75, kAnkleY - kShin, 0};
    std::array<Joints, 2> joints;
    for (int side = 0; side < 2; ++side) {
        joints[side] = {seen(yaw, side, kShoulder), seen(yaw, side, elbow), seen(yaw, side, wrist),
                        seen(yaw, side, hand),      seen(yaw, side, kHip),  seen(yaw, side, knee),
                        seen(yaw, side, kAnkle),    seen(yaw, side, kHeel), seen(yaw, side, kToe)};
    }
    return joints;
}

}  // namespace zivo::buddy::assetgen::boy_body
