#pragma once

#include <QRectF>
#include <QWidget>

namespace zivo::buddy_stage {

// Repaints a view only where a moving drawing was at the last frame and is
// now, so a view covering a whole display costs what the drawing covers.
class MovingRepaint {
public:
    explicit MovingRepaint(QWidget& view) : view_(view) {}

    // The drawing now covers `area` (view coordinates; empty when nothing).
    void moveTo(const QRectF& area) {
        const QRect now = area.isEmpty() ? QRect() : area.toAlignedRect().adjusted(-1, -1, 1, 1);
        const QRect dirty = last_ | now;
        if (!dirty.isEmpty()) view_.update(dirty);
        last_ = now;
    }

private:
    QWidget& view_;
    QRect last_;
};

}  // namespace zivo::buddy_stage
