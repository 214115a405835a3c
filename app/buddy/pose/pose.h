#pragma once

#include "app/buddy/pose/face_shapes.h"

namespace zivo::buddy {

// The drawn buddy at one instant: where the body stands and how it is
// squashed, tilted and turned, every limb angle, the face, and the strength of
// every effect drawn around the figure. Mutable and reused: a renderer owns
// its poses and refills them every frame, so computing a pose allocates
// nothing.
//
// Design units: origin at the ground point between the feet, x towards the
// side the buddy faces, y downwards. Limb angles are radians from straight
// down, growing towards +x. Default values are the neutral pose.
struct Pose {
    double bodyX = 0;
    double bodyY = 0;         // negative = up (a jump)
    double tilt = 0;          // whole figure, about (0, tiltPivotY)
    double tiltPivotY = -38;  // -38 the hips, 0 the ground, -150 a grip overhead
    double lean = 0;          // everything above the hips, about (0, -38)
    double scaleX = 1;
    double scaleY = 1;
    double facing = 1;  // 1 right, -1 left; through 0 while turning
    double headTilt = 0;
    double headBob = 0;
    double faceTurn = 0.3;  // face features shift 5.5 x faceTurn towards +x
    double gazeX = 0;
    double gazeY = 0;
    double backUpperArm = -0.16;
    double backForearm = -0.04;
    double frontUpperArm = 0.16;
    double frontForearm = 0.04;
    double backThigh = -0.06;
    double backShin = -0.06;
    double frontThigh = 0.06;
    double frontShin = 0.06;
    double frontFoot = 0;  // positive lifts the toe
    double backFoot = 0;
    double feetOut = 1;  // 1 seen from the front, 0 in profile
    bool backArmInFront = false;
    bool thumbUp = false;
    bool fingerUp = false;
    Eyes eyes = Eyes::open;
    Mouth mouth = Mouth::smile;
    Brows brows = Brows::normal;
    double blink = 0;  // 0 open .. 1 shut
    double mouthOpen = 1;
    double browLift = 0;
    double blush = 1;
    double sign = 0;  // 0 hidden .. 1 fully up
    double signScale = 1;
    double signTilt = 0;
    Bubble bubble = Bubble::none;
    double bubbleAmount = 0;
    double dust = 0;
    double confetti = 0;
    double sparkle = 0;
    double dizzy = 0;
    double alarm = 0;
    double wind = 0;
    double windPhase = 0;
    double stridePhase = 0;  // gait phase, radians
    double clock = 0;        // the frame's continuous time
    double heldNote = 0;
    double slappedNote = 0;
    bool frontHandBusy = false;
    bool backHandBusy = false;
    bool running = false;
    // Angles of the last arm reach; scratch that reset leaves alone.
    double reachUpper = 0;
    double reachLower = 0;

    // Back to the neutral pose, except the reach results.
    void reset();

    // Cross-fades from `other` (the pose being left) to this pose; `t` is this
    // pose's weight. Numbers are interpolated, except the ones that must show
    // or vanish at once (blush, dizzy stars, the slapped note) and the
    // continuous phases and clock, which keep this pose's values. The face,
    // hands and bubble switch at t = 0.5; `running` is always this pose's.
    // At t = 1 or more (or t not a number) nothing changes; below 0 counts as 0.
    void blendFrom(const Pose& other, double t);

    // Places the front hand at (x, y) by solving the front arm; (elbowX,
    // elbowY) is the direction the elbow prefers. A point out of reach is
    // reached for as far as the arm goes.
    void reachFront(double x, double y, double elbowX, double elbowY = 0);
    // The same for the back hand, the elbow preferring -x.
    void reachBack(double x, double y, double elbowY = 0);

    // The smoothstep x * x * (3 - 2x); callers clamp x to 0..1.
    static constexpr double smooth(double x) { return x * x * (3 - 2 * x); }

private:
    void reach(double shoulderX, double x, double y, double elbowX, double elbowY);
};

}  // namespace zivo::buddy
