#pragma once

#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace zivo::window {

// The outline moved by d along each point's left-hand normal (inwards for a
// clockwise outline) and joined by the same closed spline as the outline;
// empty for fewer than 3 points.
QPainterPath insetOutlinePath(const std::vector<QPointF>& points, double d);

}  // namespace zivo::window
