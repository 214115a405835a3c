/*
 * Supplies what a top paints unless it overrides a step: a filled torso followed by its motif, and
 * a skirt or shorts over the hips. The back, the motif and the layer behind the head are empty
 * here, so a plain top needs nothing but its colours.
 */
#include "app/buddy/paint/top_painter.h"

#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/palette.h"

namespace zivo::buddy::paint {
namespace {

QPainterPath buildTorso() {
    QPainterPath p(QPointF(-11, -77));
    p.lineTo(11, -77);
    p.quadTo(18, -77, 18, -69);
    p.lineTo(16, -42);
    p.quadTo(16, -35, 9, -35);
    p.lineTo(-9, -35);
    p.quadTo(-16, -35, -16, -42);
    p.lineTo(-18, -69);
    p.quadTo(-18, -77, -11, -77);
    p.closeSubpath();
    return p;
}

QPainterPath buildShorts() {
    return RoundedRect::uniform(QRectF(QPointF(-15.5, -46), QPointF(15.5, -28)), 6).path();
}

QPainterPath buildSkirt() {
    QPainterPath p(QPointF(-15, -44));
    p.lineTo(15, -44);
    p.lineTo(22, -22);
    // A curve reaches only half way to its control point, so the hem is lowest at y = -19.5, not
    // -17.
    p.quadTo(0, -17, -22, -22);
    p.closeSubpath();
    return p;
}

}  // namespace

const QPainterPath& torsoPath() {
    return builtOnce<&buildTorso>();
}
const QPainterPath& shortsPath() {
    return builtOnce<&buildShorts>();
}
const QPainterPath& skirtPath() {
    return builtOnce<&buildSkirt>();
}

void TopPainter::paintBack(QPainter&, MascotInk&, const BodyContext&) const {}

void TopPainter::paintHips(QPainter& canvas, MascotInk& ink, const BodyContext& body) const {
    // Both conditions are needed: a top without a skirtColor puts the girl in shorts too, and the
    // optional is read only when set.
    if (body.look.isGirl && look_.skirtColor)
        ink.shape(canvas, skirtPath(), color(*look_.skirtColor));
    else
        ink.shape(canvas, shortsPath(), color(look_.legColor));
}

void TopPainter::paintTorso(QPainter& canvas, MascotInk& ink, const BodyContext& body) const {
    ink.shape(canvas, torsoPath(), color(look_.torsoColor));
    paintDetails(canvas, ink, body);
}

void TopPainter::paintDetails(QPainter&, MascotInk&, const BodyContext&) const {}

void TopPainter::paintBehindHead(QPainter&, MascotInk&) const {}

}  // namespace zivo::buddy::paint
