/*
 * Scales whole steps plus an eased fraction by 24; 1.5 steps give 36, the sine being zero there.
 */
#include "app/buddy/rig/climb_rise.h"

#include <cmath>
#include <numbers>

namespace zivo::buddy {

double climbRise(double steps) {
    const double whole = std::floor(steps);
    const double u = steps - whole;
    return 24 * (whole + u - 0.55 * std::sin(2 * std::numbers::pi * u) / (2 * std::numbers::pi));
}

}  // namespace zivo::buddy
