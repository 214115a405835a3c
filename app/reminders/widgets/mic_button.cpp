/*
 * Draws a round button with two looks, idle and listening, and runs the looping animation behind
 * the halo. Both state setters go through syncPulse, which starts or rewinds the animation; its
 * value changes request repaints, and paintEvent reads the current value to size and fade the
 * halo. Painting runs back to front: halo, shadow, circle, pressed tint, focus ring, icon.
 */
#include "app/reminders/widgets/mic_button.h"

#include "app/ui/control_icon.h"
#include "app/ui/workspace_colours.h"

#include <QLinearGradient>
#include <QPainter>

namespace zivo::reminders {

MicButton::MicButton(int size, QWidget* parent) : QAbstractButton(parent), size_(size) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(1200);
    // A loop count of -1 repeats until stop() is called, so syncPulse has to end the animation.
    pulse_.setLoopCount(-1);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    syncPulse();
}

void MicButton::setListening(bool listening) {
    if (listening == listening_) return;
    listening_ = listening;
    syncPulse();
    update();
}

void MicButton::setAnimationsDisabled(bool disabled) {
    animationsDisabled_ = disabled;
    syncPulse();
}

// Safe to call repeatedly: a running pulse isn't restarted, so the halo doesn't jump back to its
// start.
void MicButton::syncPulse() {
    setAccessibleName(listening_ ? QStringLiteral("Stop listening")
                                 : QStringLiteral("Say your reminder. Tap the microphone and speak."));
    if (!listening_ || animationsDisabled_) {
        pulse_.stop();
        // stop() keeps the last value, so the time is rewound to bring pulseValue() back to 0.
        pulse_.setCurrentTime(0);
        update();
        return;
    }
    if (pulse_.state() != QAbstractAnimation::Running) pulse_.start();
}

QSize MicButton::sizeHint() const {
    // Half the circle's size is added as room for the halo and shadow: 112 gives a side of 168.
    const int side = size_ * 3 / 2;
    return {side, side};
}

void MicButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double s = size_;
    const QColor teal = QColor::fromRgb(ui::colour::kBrandEnd);
    painter.setPen(Qt::NoPen);
    if (listening_) {
        const double t = pulseValue();
        QColor halo = teal;
        halo.setAlphaF(float(0.35 * (1 - t)));
        // The halo grows as it fades. With s = 112 the radius goes from 56 at alpha 0.35 to 81.2
        // at alpha 0, inside the 84 that half the widget's side allows.
        const double radius = s * (1 + 0.45 * t) / 2;
        painter.setBrush(halo);
        painter.drawEllipse(centre, radius, radius);
    }
    const QRectF circle(centre.x() - s / 2, centre.y() - s / 2, s, s);
    // A soft violet shadow under the circle.
    for (int i = 3; i >= 1; --i) {
        QColor shadow = QColor::fromRgb(ui::colour::kBrandStart);
        shadow.setAlphaF(0.5f / 4 / float(i));
        painter.setBrush(shadow);
        painter.drawEllipse(circle.translated(0, 3).adjusted(-2.0 * i, -2.0 * i, 2.0 * i, 2.0 * i));
    }
    QLinearGradient fill = listening_ ? QLinearGradient(circle.topLeft(), circle.topRight())
                                      : QLinearGradient(circle.topLeft(), circle.bottomRight());
    if (listening_) {
        fill.setColorAt(0, teal);
        fill.setColorAt(1, QColor::fromRgb(ui::colour::kBrandMid));
    } else {
        fill.setColorAt(0, QColor::fromRgb(ui::colour::kBrandStart));
        fill.setColorAt(0.5, QColor::fromRgb(ui::colour::kBrandMid));
        fill.setColorAt(1, teal);
    }
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (isDown()) {
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawEllipse(circle);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(4, 4, -4, -4));
        painter.setPen(Qt::NoPen);
    }
    const double icon = 0.46 * s;
    ui::paintControlIcon(painter, listening_ ? QStringLiteral("stop") : QStringLiteral("mic"),
                         QRectF(centre.x() - icon / 2, centre.y() - icon / 2, icon, icon), Qt::white);
}

}  // namespace zivo::reminders
