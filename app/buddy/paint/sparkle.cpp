/*
 * Stamps one cached twinkle path, scaled about the origin, in the given colour.
 */
#include "app/buddy/paint/sparkle.h"

#include "app/buddy/paint/built_once.h"

#include <QPainter>

#include <cmath>

namespace zivo::buddy::paint {
namespace {

QPainterPath sparkle() {
    QPainterPath p(QPointF(0, -4));
    // Control points this near the centre pull the sides inwards, leaving four thin tips.
    p.quadTo(0.6, -0.6, 4, 0);
    p.quadTo(0.6, 0.6, 0, 4);
    p.quadTo(-0.6, 0.6, -4, 0);
    p.quadTo(-0.6, -0.6, 0, -4);
    p.closeSubpath();
    return p;
}

}  // namespace

void paintSparkle(QPainter& canvas, MascotInk& ink, const QColor& color, double size) {
    // The negated test also turns away NaN.
    if (!(size > 0.01) || !std::isfinite(size)) return;
    canvas.save();
    canvas.scale(size, size);
    ink.shape(canvas, builtOnce<&sparkle>(), color, false);
    canvas.restore();
}

}  // namespace zivo::buddy::paint
