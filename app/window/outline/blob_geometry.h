#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace zivo::window {

// One traced outline: the smooth path to fill, stroke and clip with, its
// evenly spaced points (clockwise on screen) and the points' bounding box.
// The default value is the empty outline: draw nothing, send no shape.
struct BlobGeometry {
    QPainterPath path;
    std::vector<QPointF> points;
    QRectF bounds;

    bool isEmpty() const { return points.empty(); }
    // x0, y0, x1, y1, ...: the form the host takes.
    std::vector<double> toPoints() const;
};

// The closed uniform Catmull-Rom spline through the points, as cubic segments.
QPainterPath closedCatmullRomPath(const std::vector<QPointF>& points);

}  // namespace zivo::window
