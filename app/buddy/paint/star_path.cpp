/*
 * Builds a star by walking ten corners around the origin, alternating the two radii.
 */
#include "app/buddy/paint/star_path.h"

#include <cmath>
#include <numbers>

namespace zivo::buddy::paint {

QPainterPath starPath(double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Steps of 36 degrees from -90, as y grows downwards: corner 0 is (0, -outer).
        const double a = i * std::numbers::pi / 5 - std::numbers::pi / 2;
        const QPointF p(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

}  // namespace zivo::buddy::paint
