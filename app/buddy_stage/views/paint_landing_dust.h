#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace zivo::buddy_stage {

// Draws the landing dust at `progress` around `feet` (see landingDustPuffs):
// each puff filled in pale lilac, then outlined in ink.
void paintLandingDust(QPainter& canvas, QPointF feet, double unit, double progress);

// The part of the canvas paintLandingDust touches for the same arguments;
// empty when it draws nothing.
QRectF landingDustBounds(QPointF feet, double unit, double progress);

}  // namespace zivo::buddy_stage
