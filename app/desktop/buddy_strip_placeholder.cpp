/*
 * Draws a filled circle in the strip and, on construction, sends the host the circle's bounding
 * rectangle as the hit area. Both use the same constant, so the marker and its clickable area move
 * together.
 */
#include "app/desktop/buddy_strip_placeholder.h"

#include "app/base/background_task.h"

#include <QPainter>

namespace zivo::desktop {

BuddyStripPlaceholder::BuddyStripPlaceholder(NativeBridge& bridge, QWidget* parent) : QWidget(parent) {
    runInBackground(bridge.setBuddyHitRect(QRectF(kBuddyArea)), QStringLiteral("buddy hit rectangle"));
}

void BuddyStripPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(138, 114, 248));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(kBuddyArea);
}

}  // namespace zivo::desktop
