/*
 * Formats a lobe for reading and blends two lobes field by field.
 */
#include "app/window/outline/lobe.h"

namespace zivo::window {

QString Lobe::toString() const {
    return QStringLiteral("Lobe(center: (%1, %2), rx: %3, ry: %4, n: %5)")
        .arg(centre.x(), 0, 'f', 1)
        .arg(centre.y(), 0, 'f', 1)
        .arg(rx, 0, 'f', 1)
        .arg(ry, 0, 'f', 1)
        .arg(n, 0, 'f', 2);
}

// The exponent blends too: halfway between 2 and 4 is 3, a shape between ellipse and soft
// rectangle.
Lobe lerp(const Lobe& a, const Lobe& b, double t) {
    return {a.centre + (b.centre - a.centre) * t, a.rx + (b.rx - a.rx) * t, a.ry + (b.ry - a.ry) * t,
            a.n + (b.n - a.n) * t};
}

}  // namespace zivo::window
