/*
 * Paints the puffs that landingDustPuffs computes for one moment of a landing, and tells which
 * part of the canvas they take up. Both functions compute the puffs from the same arguments, so
 * the bounds keep to the drawing.
 */
#include "app/buddy_stage/views/paint_landing_dust.h"

#include "app/buddy_stage/landing_dust.h"

#include <QColor>
#include <QPen>

namespace zivo::buddy_stage {

namespace {
constexpr double kOutline = 1.4;
}

void paintLandingDust(QPainter& canvas, QPointF feet, double unit, double progress) {
    const auto puffs = landingDustPuffs(feet, unit, progress);
    if (!puffs) return;
    canvas.save();
    for (const DustPuff& puff : *puffs) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor::fromRgbF(236 / 255.0, 232 / 255.0, 1, float(puff.fillOpacity)));
        canvas.drawEllipse(puff.centre, puff.radius, puff.radius);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(QColor::fromRgbF(43 / 255.0, 36 / 255.0, 80 / 255.0, float(puff.strokeOpacity)), kOutline));
        canvas.drawEllipse(puff.centre, puff.radius, puff.radius);
    }
    canvas.restore();
}

QRectF landingDustBounds(QPointF feet, double unit, double progress) {
    const auto puffs = landingDustPuffs(feet, unit, progress);
    if (!puffs) return {};
    QRectF bounds;
    for (const DustPuff& puff : *puffs) {
        // The pen straddles the circle, so half its width lies outside; adding all of it leaves
        // room for smoothed edges. A puff of radius 10 inks out to 10.7 and counts as 11.4.
        const double r = puff.radius + kOutline;
        bounds |= QRectF(puff.centre.x() - r, puff.centre.y() - r, 2 * r, 2 * r);
    }
    return bounds;
}

}  // namespace zivo::buddy_stage
