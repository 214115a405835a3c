/*
 * Turns each drawing request into pen and brush settings on the canvas followed by the matching
 * draw call. Fills switch the pen off and lines switch the brush off, so an outlined shape is two
 * draws, with the ink second and on top. The canvas is not saved here: its pen, brush and
 * antialiasing stay changed after a call.
 */
#include "app/buddy/paint/mascot_ink.h"

#include "app/buddy/paint/palette.h"

#include <QPainter>

#include <algorithm>

namespace zivo::buddy::paint {

// Multiplies the colour's own alpha and does not replace it: 0x80 at opacity 0.5 ends near 0.25.
QColor withOpacity(Argb argb, double opacity) {
    QColor c = color(argb);
    const double o = opacity >= 0 ? std::min(opacity, 1.0) : 0.0;  // NaN counts as 0
    c.setAlphaF(float(c.alphaF() * o));
    return c;
}

MascotInk::MascotInk() : fillPaint_(Qt::SolidPattern), strokePaint_(Qt::SolidLine), shaderPaint_(Qt::SolidPattern) {
    // Set once, because later calls change just the pen's colour and width.
    strokePaint_.setCapStyle(Qt::RoundCap);
    strokePaint_.setJoinStyle(Qt::RoundJoin);
}

void MascotInk::fillWith(QPainter& canvas, const QColor& c) {
    canvas.setRenderHint(QPainter::Antialiasing);
    fillPaint_.setColor(c);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(fillPaint_);
}

// On false the canvas is untouched, so the caller must skip its draw, or the previous pen and
// brush would be used. A NaN width also ends here.
bool MascotInk::strokeWith(QPainter& canvas, const QColor& c, double width) {
    // The canvas would draw a zero width as a hairline; no width is no line.
    if (!(width > 0)) return false;
    canvas.setRenderHint(QPainter::Antialiasing);
    strokePaint_.setColor(c);
    strokePaint_.setWidthF(width);
    canvas.setPen(strokePaint_);
    canvas.setBrush(Qt::NoBrush);
    return true;
}

void MascotInk::circle(QPainter& canvas, QPointF centre, const QColor& c, double radius, bool outlined) {
    fillWith(canvas, c);
    canvas.drawEllipse(centre, radius, radius);
    // The line is centred on the edge, so an outlined circle of radius 3 reaches out to 4.2.
    if (outlined && strokeWith(canvas, color(palette::ink), kOutline)) canvas.drawEllipse(centre, radius, radius);
}

void MascotInk::shape(QPainter& canvas, const QPainterPath& path, const QColor& c, bool outlined) {
    fillWith(canvas, c);
    canvas.drawPath(path);
    if (outlined) outlinePath(canvas, path);
}

void MascotInk::oval(QPainter& canvas, const QRectF& rect, const QColor& c) {
    fillWith(canvas, c);
    canvas.drawEllipse(rect);
    if (strokeWith(canvas, color(palette::ink), kOutline)) canvas.drawEllipse(rect);
}

void MascotInk::rrect(QPainter& canvas, const RoundedRect& rect, const QColor& c) {
    shape(canvas, rect.path(), c);
}

void MascotInk::shaderShape(QPainter& canvas, const QPainterPath& path, const QBrush& shader) {
    canvas.setRenderHint(QPainter::Antialiasing);
    shaderPaint_ = shader;
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(shaderPaint_);
    canvas.drawPath(path);
    outlinePath(canvas, path);
}

void MascotInk::stroke(QPainter& canvas, QPointF from, QPointF to, const QColor& c, double width) {
    if (strokeWith(canvas, c, width)) canvas.drawLine(from, to);
}

void MascotInk::outlinedStroke(QPainter& canvas, QPointF from, QPointF to, const QColor& c, double width) {
    // Ink first, since the narrower coloured line has to cover its middle.
    stroke(canvas, from, to, color(palette::ink), width + 2 * kOutline);
    stroke(canvas, from, to, c, width);
}

void MascotInk::strokePath(QPainter& canvas, const QPainterPath& path, const QColor& c, double width) {
    if (strokeWith(canvas, c, width)) canvas.drawPath(path);
}

void MascotInk::outlinePath(QPainter& canvas, const QPainterPath& path, double width) {
    strokePath(canvas, path, color(palette::ink), width);
}

}  // namespace zivo::buddy::paint
