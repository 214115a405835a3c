/*
 * Sets a widget's opacity through a graphics effect that is created on first need, reused while
 * fading and removed at full opacity.
 */
#include "app/delivery/views/widget_opacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace zivo::delivery {

void setWidgetOpacity(QWidget* widget, double opacity) {
    if (opacity >= 1) {
        // Qt deletes the installed effect here, so pointers to it must not be kept.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

}  // namespace zivo::delivery
