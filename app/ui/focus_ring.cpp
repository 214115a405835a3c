#include "app/ui/focus_ring.h"

#include "app/ui/zivo_theme.h"

#include <QPainter>
#include <QWidget>

namespace zivo::ui {

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, double radius) {
    if (!widget.hasFocus()) return;
    painter.setPen(QPen(zivoTheme(&widget).glass.primary, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace zivo::ui
