#include "app/buddy/paint/sticky_note.h"

#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zivo::buddy::paint {
namespace {

QPainterPath pad() {
    QPainterPath p(QPointF(-7, -7));
    p.lineTo(7, -7);
    p.lineTo(7, 3);
    p.lineTo(3, 7);
    p.lineTo(-7, 7);
    p.closeSubpath();
    return p;
}

QPainterPath glueStrip() {
    QPainterPath p;
    p.addRect(QRectF(QPointF(-7, -7), QPointF(7, -4.5)));
    return p;
}

}  // namespace

void paintStickyNote(QPainter& canvas, MascotInk& ink, double size) {
    if (!(size > 0) || !std::isfinite(size)) return;
    const QPainterPath& note = builtOnce<&pad>();
    const double scale = size / 14;
    // A bigger note keeps the line weights of the one-to-one note, so a large
    // note reads as paper rather than as a thick frame; a smaller one thins
    // its lines with it.
    const double line = 1 / std::max(1.0, scale);
    canvas.save();
    canvas.scale(scale, scale);
    ink.shape(canvas, note, color(0xFFFFE066), false);
    ink.outlinePath(canvas, note, MascotInk::kOutline * line);
    ink.shape(canvas, builtOnce<&glueStrip>(), color(0xFFF2C94C), false);
    // Again over the strip, so it is framed.
    ink.outlinePath(canvas, note, 1.6 * line);
    const QColor writing = color(0xFFB79A2E);
    ink.stroke(canvas, {-4, -1}, {4, -1}, writing, 1.1 * line);
    ink.stroke(canvas, {-4, 2.5}, {1, 2.5}, writing, 1.1 * line);
    canvas.restore();
}

}  // namespace zivo::buddy::paint
