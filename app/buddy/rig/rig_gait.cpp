/*
 * Turns a step count into climbed height, eased within each 24-unit step.
 */
#include "app/buddy/rig/rig_gait.h"

#include <cmath>
#include <numbers>

namespace zivo::buddy {
namespace {

// The eased progress within one step.
double stepEase(double u) {
    return u - 0.55 * std::sin(2 * std::numbers::pi * u) / (2 * std::numbers::pi);
}

}  // namespace

double RigGait::climbRise(double steps) {
    const double whole = std::floor(steps);
    return 24 * (whole + stepEase(steps - whole));
}

double RigGait::climbReach() {
    // At 0.97 of a step `stepEase` gives about 0.9864, so about 0.326 is taken off.
    return 123 - 24 * (1 - stepEase(0.97));
}

}  // namespace zivo::buddy
