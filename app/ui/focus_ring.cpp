/*
 * Strokes a rounded outline on a control that has the focus; the shorter overload looks up the
 * theme's colour and passes it on.
 */
#include "app/ui/focus_ring.h"

#include "app/ui/zivo_theme.h"

#include <QPainter>
#include <QWidget>

namespace zivo::ui {

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, double radius) {
    paintFocusRing(painter, widget, shape, radius, zivoTheme(&widget).glass.primary);
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, double radius,
                    const QColor& colour) {
    if (!widget.hasFocus()) return;
    painter.save();
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide, so with this inset the stroke reaches 0.5 outside `shape` and 1.5 inside.
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

}  // namespace zivo::ui
