/*
 * Paints an on/off switch as a rounded track with a round knob; QAbstractButton keeps the checked
 * state and handles the clicks. Each paint reads the state and theme afresh, so the knob jumps
 * between its ends rather than sliding.
 */
#include "app/ui/switch.h"

#include "app/ui/focus_ring.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QPainter>

namespace zivo::ui {

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassColours& c = zivoTheme(this).glass;
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    QColor fill = isChecked() ? QColor::fromRgba(colour::kGreen) : c.switchTrackOff;
    // Scales the alpha the fill already has, so a track at 0.5 goes to 0.2.
    if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.4);
    painter.setPen(isChecked() ? Qt::NoPen : QPen(c.outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // In a 44 by 24 widget the track is 42 by 20 and the knob 16 wide, at x = 3 when off and 25
    // when on.
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(Qt::white) : c.onSurfaceVariant);
    painter.drawEllipse(QRectF(x, track.top() + 2, d, d));
    paintFocusRing(painter, *this, QRectF(rect()), height() / 2.0);
}

}  // namespace zivo::ui
