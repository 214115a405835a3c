/*
 * Shifts outline points sideways and hands them to the shared spline; a negative d shifts them the
 * other way.
 */
#include "app/window/outline/inset_outline.h"

#include "app/window/outline/blob_geometry.h"

#include <cmath>

namespace zivo::window {

QPainterPath insetOutlinePath(const std::vector<QPointF>& points, double d) {
    const std::size_t n = points.size();
    if (n < 3) return {};
    std::vector<QPointF> moved(points);
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbours come from the unmoved points, so earlier shifts don't bend later normals.
        const QPointF t = points[(i + 1) % n] - points[(i + n - 1) % n];
        const double length = std::hypot(t.x(), t.y());
        if (length < 1e-9) continue;
        moved[i] += QPointF(-t.y(), t.x()) * (d / length);
    }
    return closedCatmullRomPath(moved);
}

}  // namespace zivo::window
