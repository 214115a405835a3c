/*
 * Supplies the default touch area, which follows the frame's layout and the box size.
 */
#include "app/buddy/model/mascot_renderer.h"

namespace zivo::buddy {

// A 160 x 200 character box has scale 1 and ground (80, 190), giving x 38 to 122 and y 40 to 190.
QRectF MascotRenderer::hitBounds(QSizeF size, const MascotFrame& frame) const {
    const double s = scaleFor(frame.layout, size);
    const QPointF g = groundFor(frame.layout, size);
    return QRectF(QPointF(g.x() - 42 * s, g.y() - 150 * s), QPointF(g.x() + 42 * s, g.y()));
}

}  // namespace zivo::buddy
