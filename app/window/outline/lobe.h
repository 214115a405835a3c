#pragma once

#include <QPointF>
#include <QString>

namespace zivo::window {

// One soft lobe of the window's outline: a superellipse around a centre, in
// canvas points. An exponent of 2 is an ellipse, 4 a rectangle with soft corners.
struct Lobe {
    QPointF centre;
    double rx = 0;
    double ry = 0;
    double n = 2;

    // Exact comparison (QPointF's own is fuzzy): the outline is rebuilt only
    // when a lobe really moved.
    bool operator==(const Lobe& other) const {
        return centre.x() == other.centre.x() && centre.y() == other.centre.y() && rx == other.rx && ry == other.ry &&
               n == other.n;
    }

    // "Lobe(center: (x, y), rx: .., ry: .., n: ..)" with one decimal (n two).
    QString toString() const;
};

// The blend of two lobes; t is not clamped.
Lobe lerp(const Lobe& a, const Lobe& b, double t);

}  // namespace zivo::window
