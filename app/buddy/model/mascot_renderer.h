#pragma once

#include "app/buddy/model/mascot_frame.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zivo::buddy {

// Draws frames of the buddy into a box. Design units map into the box by
// translating to the layout's ground point and scaling by its scale.
class MascotRenderer {
public:
    virtual ~MascotRenderer() = default;

    // Draws `frame` into the box from (0, 0) to `size`.
    virtual void paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) = 0;

    // Where a pointer counts as touching the buddy, in the box's coordinates.
    // Default: 84 design units wide and 150 high, standing on the ground point.
    virtual QRectF hitBounds(QSizeF size, const MascotFrame& frame) const;
};

}  // namespace zivo::buddy
