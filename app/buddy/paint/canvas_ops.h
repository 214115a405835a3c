#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zivo::buddy::paint {

// Rotates the canvas by `angle` radians; a positive angle turns +x towards
// +y. A zero or non-finite angle leaves the canvas alone.
void rotate(QPainter& canvas, double angle);

// Rotates the canvas by `angle` radians about `pivot`.
void rotateAbout(QPainter& canvas, QPointF pivot, double angle);

// Scales the canvas; a non-finite factor leaves the canvas alone, so a bad
// number cannot poison every drawing that follows.
void scale(QPainter& canvas, double sx, double sy);

// A rectangle with its own corner radii, each an ellipse's x and y radius.
struct RoundedRect {
    QRectF rect;
    QSizeF topLeft;
    QSizeF topRight;
    QSizeF bottomRight;
    QSizeF bottomLeft;

    // Every corner rounded with the same circular radius.
    static RoundedRect uniform(const QRectF& rect, double radius);
    // Every corner rounded with the same elliptical radii.
    static RoundedRect elliptical(const QRectF& rect, double rx, double ry);

    // The outline, corners scaled down together where two would overlap.
    QPainterPath path() const;
};

// The point `t` of the way from `a` to `b`.
constexpr QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

}  // namespace zivo::buddy::paint
