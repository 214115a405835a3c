#pragma once

#include "app/buddy/pose/pose.h"

#include <cmath>

// The small curves the pose library is written in.
namespace zivo::buddy::pose_math {

inline constexpr double kPi = 3.14159265358979323846;

// 0 at or below a, 1 at or above b, linear between.
inline double ramp(double x, double a, double b) {
    if (x <= a) return 0;
    if (x >= b) return 1;
    return (x - a) / (b - a);
}

inline double smooth(double x) {
    return Pose::smooth(x);
}

// A bump that fades in over w after a and out over w before b.
inline double window(double x, double a, double b, double w = 0.18) {
    return smooth(ramp(x, a, a + w)) * (1 - smooth(ramp(x, b - w, b)));
}

// v when above 0, else 0.
inline double pos(double v) {
    return v > 0 ? v : 0;
}

// The remainder with the sign of m.
inline double mod(double x, double m) {
    return x - m * std::floor(x / m);
}

}  // namespace zivo::buddy::pose_math
