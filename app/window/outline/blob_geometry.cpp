/*
 * Flattens outline points into coordinate pairs and joins them into a closed cubic path that
 * passes through the given points.
 */
#include "app/window/outline/blob_geometry.h"

namespace zivo::window {

std::vector<double> BlobGeometry::toPoints() const {
    std::vector<double> flat;
    flat.reserve(points.size() * 2);
    for (const QPointF& p : points) {
        flat.push_back(p.x());
        flat.push_back(p.y());
    }
    return flat;
}

QPainterPath closedCatmullRomPath(const std::vector<QPointF>& points) {
    QPainterPath path;
    const std::size_t n = points.size();
    if (n == 0) return path;
    // Indices wrap around the ring. The previous point is written i + n - 1 because i - 1 would
    // underflow at 0; with 180 points the last segment runs from 179 back to 0.
    const auto at = [&](std::size_t i) { return points[i % n]; };
    path.moveTo(points[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF p1 = at(i);
        const QPointF p2 = at(i + 1);
        const QPointF c1 = p1 + (p2 - at(i + n - 1)) / 6;
        const QPointF c2 = p2 - (at(i + 2) - p1) / 6;
        path.cubicTo(c1, c2, p2);
    }
    path.closeSubpath();
    return path;
}

}  // namespace zivo::window
