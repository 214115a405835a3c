/*
 * Tests a point against the app's outline. The winding number settles points inside; the distance
 * to each edge is measured only when it is zero and there is a tolerance. Both walks join the last
 * point to the first, so the outline need not repeat its start.
 */
#include "host/services/window/rules/hit_path.h"

#include <algorithm>
#include <cmath>

namespace zivo::host::hit_path {

namespace {

// Positive when p lies left of the directed edge a -> b.
double side(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& p) {
    return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
}

int windingNumber(const std::vector<ScreenPoint>& polygon, const ScreenPoint& p) {
    int winding = 0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ScreenPoint& a = polygon[i];
        const ScreenPoint& b = polygon[(i + 1) % n];
        // Each edge includes its upper end in y and leaves out its lower one, so a corner level
        // with p is not counted twice. Horizontal edges never count.
        if (a.y <= p.y) {
            if (b.y > p.y && side(a, b, p) > 0) {
                ++winding;
            }
        } else if (b.y <= p.y && side(a, b, p) < 0) {
            --winding;
        }
    }
    return winding;
}

double distanceToSegment(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0;
    // Two equal points in a row make an edge of no length; t stays 0, which measures to that point
    // and avoids dividing by zero.
    if (lengthSquared > 0) {
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    }
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

std::optional<HitPath> make(const std::vector<ScreenPoint>& points) {
    if (points.size() < 3) {
        return std::nullopt;
    }
    return HitPath{points};
}

bool contains(const HitPath& path, double tolerance, const ScreenPoint& point) {
    if (windingNumber(path.polygon, point) != 0) {
        return true;
    }
    // Written as a negation so that a NaN tolerance is refused as well.
    if (!(tolerance > 0)) {
        return false;
    }
    const std::size_t n = path.polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (distanceToSegment(path.polygon[i], path.polygon[(i + 1) % n], point) <= tolerance) {
            return true;
        }
    }
    return false;
}

}  // namespace zivo::host::hit_path
