/*
 * Supplies the rig's angle arithmetic and a two-bone solver built on it: the line from root to
 * target gives a base angle, and the law of cosines adds the first bone's turn away from it.
 */
#include "app/buddy/rig/rig_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy {

double RigMath::wrap(double x) {
    constexpr double kTurn = 2 * std::numbers::pi;
    double r = std::fmod(x, kTurn);
    if (r < 0) r += kTurn;
    // Adding a turn to a tiny negative remainder can round to a whole turn, which this brings back
    // to 0.
    if (r >= kTurn) r -= kTurn;
    return r > std::numbers::pi ? r - kTurn : r;
}

double RigMath::lerpAngle(double a, double b, double t) {
    return a + wrap(b - a) * t;
}

QPointF RigMath::dir(double a) {
    return {std::sin(a), std::cos(a)};
}

double RigMath::angleOf(QPointF p, QPointF q) {
    return std::atan2(q.x() - p.x(), q.y() - p.y());
}

QPointF RigMath::rotate(QPointF p, double a) {
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

double RigMath::length(QPointF p) {
    return std::hypot(p.x(), p.y());
}

double twoBoneMinReach(double upper, double lower) {
    // Two bones of 10 give 200 - 200 * 0.904, about 19.19, so their ends stay at least 4.38 apart.
    const double folded = upper * upper + lower * lower - 2 * upper * lower * std::cos(std::numbers::pi - 2.7);
    return std::max(std::sqrt(std::max(0.0, folded)), 1e-6);
}

IkResult twoBoneIk(QPointF root, QPointF target, double upper, double lower, double bend) {
    const double base = RigMath::angleOf(root, target);
    const double minReach = twoBoneMinReach(upper, lower);
    const double dist = std::clamp(RigMath::length(target - root), minReach, std::max(minReach, upper + lower));
    // A zero-length first bone (a degenerate rig) bends nowhere rather than dividing by zero.
    const double across = 2 * upper * dist;
    const double cosA = across > 0 ? (upper * upper + dist * dist - lower * lower) / across : 1.0;
    double a = std::acos(std::clamp(cosA, -1.0, 1.0));
    if (bend < 0) a = -a;
    IkResult result;
    result.upperAngle = base + a;
    result.middle = root + RigMath::dir(result.upperAngle) * upper;
    // Aims at the clamped distance, not at `target`, so an unreachable target leaves the chain on
    // the line towards it.
    result.lowerAngle = RigMath::angleOf(result.middle, root + RigMath::dir(base) * dist);
    return result;
}

}  // namespace zivo::buddy
