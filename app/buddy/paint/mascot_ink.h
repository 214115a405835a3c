#pragma once

#include "app/buddy/paint/canvas_ops.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace zivo::buddy::paint {

// The cartoon look of the vector buddy: every filled shape gets a dark ink
// outline, and limb-like lines are drawn twice, a wide ink line under a
// narrower coloured one. All its vector drawing goes through one of these.
// It keeps three paints and sets the colour, width and shader each operation
// needs before it draws, so calls never leak into one another. One painter
// uses it at a time; the canvas's transform is used as it is.
class MascotInk {
public:
    static constexpr double kOutline = 2.4;

    MascotInk();

    // Fills the circle; then outlines it when `outlined`.
    void circle(QPainter& canvas, QPointF centre, const QColor& color, double radius, bool outlined = true);
    // Fills the path; then outlines it when `outlined`.
    void shape(QPainter& canvas, const QPainterPath& path, const QColor& color, bool outlined = true);
    // Fills the oval inscribed in `rect`, then outlines it.
    void oval(QPainter& canvas, const QRectF& rect, const QColor& color);
    // Fills the rounded rectangle, then outlines it.
    void rrect(QPainter& canvas, const RoundedRect& rect, const QColor& color);
    // Fills the path with the shader (a gradient brush), then outlines it.
    void shaderShape(QPainter& canvas, const QPainterPath& path, const QBrush& shader);
    // A line with rounded caps.
    void stroke(QPainter& canvas, QPointF from, QPointF to, const QColor& color, double width);
    // The line in ink at width + 4.8, then in the colour at width: a limb
    // with an ink rim of 2.4 on each side.
    void outlinedStroke(QPainter& canvas, QPointF from, QPointF to, const QColor& color, double width);
    // Strokes the path in the colour and width.
    void strokePath(QPainter& canvas, const QPainterPath& path, const QColor& color, double width);
    // Strokes the path in ink.
    void outlinePath(QPainter& canvas, const QPainterPath& path, double width = kOutline);

private:
    void fillWith(QPainter& canvas, const QColor& color);
    bool strokeWith(QPainter& canvas, const QColor& color, double width);

    QBrush fillPaint_;
    QPen strokePaint_;
    QBrush shaderPaint_;
};

}  // namespace zivo::buddy::paint
