/*
 * Holds the operations a pose needs beyond plain fields: returning to neutral, cross-fading from
 * another pose, and solving an arm so that its hand lands on a point. The two public reach calls
 * share one solver, which leaves its angles in reachUpper and reachLower for the caller to copy at
 * once, before the next reach replaces them.
 */
#include "app/buddy/pose/pose.h"

#include "app/buddy/pose/skeleton.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy {

void Pose::reset() {
    const double upper = reachUpper, lower = reachLower;
    *this = Pose{};
    reachUpper = upper;
    reachLower = lower;
}

void Pose::blendFrom(const Pose& other, double t) {
    // Written as a negation so that a t that is not a number also returns here.
    if (!(t < 1)) return;
    // Weights below 0 would push the pose past the one being left.
    t = std::max(t, 0.0);
    // A member pointer lets one formula serve each listed number: going from 10 to 20 at t = 0.25
    // gives 12.5.
    const auto mix = [&other, t, this](double Pose::*field) {
        this->*field = other.*field + (this->*field - other.*field) * t;
    };
    for (double Pose::*field : {
             &Pose::bodyX,         &Pose::bodyY,        &Pose::tilt,      &Pose::tiltPivotY,   &Pose::lean,
             &Pose::scaleX,        &Pose::scaleY,       &Pose::facing,    &Pose::headTilt,     &Pose::headBob,
             &Pose::faceTurn,      &Pose::gazeX,        &Pose::gazeY,     &Pose::backUpperArm, &Pose::backForearm,
             &Pose::frontUpperArm, &Pose::frontForearm, &Pose::backThigh, &Pose::backShin,     &Pose::frontThigh,
             &Pose::frontShin,     &Pose::frontFoot,    &Pose::backFoot,  &Pose::feetOut,      &Pose::blink,
             &Pose::mouthOpen,     &Pose::browLift,     &Pose::sign,      &Pose::signScale,    &Pose::signTilt,
             &Pose::bubbleAmount,  &Pose::dust,         &Pose::confetti,  &Pose::sparkle,      &Pose::alarm,
             &Pose::wind,
         }) {
        mix(field);
    }
    // These have no halfway value, so the old ones stay until the midpoint. heldNote is a number
    // but switches along with the hands.
    if (t < 0.5) {
        backArmInFront = other.backArmInFront;
        thumbUp = other.thumbUp;
        fingerUp = other.fingerUp;
        eyes = other.eyes;
        mouth = other.mouth;
        brows = other.brows;
        bubble = other.bubble;
        frontHandBusy = other.frontHandBusy;
        backHandBusy = other.backHandBusy;
        heldNote = other.heldNote;
    }
}

void Pose::reachFront(double x, double y, double elbowX, double elbowY) {
    reach(skeleton::kFrontShoulder.x(), x, y, elbowX, elbowY);
    frontUpperArm = reachUpper;
    frontForearm = reachLower;
}

void Pose::reachBack(double x, double y, double elbowY) {
    reach(skeleton::kBackShoulder.x(), x, y, -1, elbowY);
    backUpperArm = reachUpper;
    backForearm = reachLower;
}

// Two-bone solver: the law of cosines gives the angle at the shoulder, and of the two mirrored
// elbow positions the one nearer the preferred direction wins.
void Pose::reach(double shoulderX, double x, double y, double elbowX, double elbowY) {
    constexpr double upper = skeleton::kUpperArm, lower = skeleton::kForearm;
    const double shoulderY = skeleton::kFrontShoulder.y();
    const double dx = x - shoulderX, dy = y - shoulderY;
    // Keeping d inside (|upper - lower|, upper + lower) keeps the triangle
    // solvable: a point out of reach, or the shoulder itself, still gives a
    // finite arm.
    const double d = std::clamp(std::hypot(dx, dy), 1.01, 28.99);
    // The arguments are (dx, dy), not the usual (dy, dx), because angles are measured from
    // straight down.
    const double base = std::atan2(dx, dy);
    const double a = std::acos(std::clamp((d * d + upper * upper - lower * lower) / (2 * upper * d), -1.0, 1.0));
    const auto score = [elbowX, elbowY](double angle) { return std::sin(angle) * elbowX + std::cos(angle) * elbowY; };
    // The score is the dot product of the upper arm's direction with the wish; a tie takes base +
    // a.
    const double chosen = score(base + a) >= score(base - a) ? base + a : base - a;
    const double elbowPx = shoulderX + upper * std::sin(chosen);
    const double elbowPy = shoulderY + upper * std::cos(chosen);
    reachUpper = chosen;
    // Aims from the elbow at the unclamped target, so an arm that falls short still points at it.
    reachLower = std::atan2(x - elbowPx, y - elbowPy);
}

}  // namespace zivo::buddy
