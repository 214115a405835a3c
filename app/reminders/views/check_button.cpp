/*
 * Draws a round check and animates it between open and done. setState() stores the state and
 * colour, then either sets progress_ straight to 0 or 1 or lets an animation move it there. Each
 * step asks for a repaint, and paintEvent() takes the strength of both fill and tick from
 * progress_, so a half-finished change needs no state of its own.
 */
#include "app/reminders/views/check_button.h"

#include "app/ui/control_icon.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zivo::reminders {

CheckButton::CheckButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("check"));
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Mark done"));
}

void CheckButton::setState(bool done, const QColor& colour) {
    if (shown_ && done == done_ && colour == colour_) return;
    // The first state and a change of colour alone are shown at once; the latter also cuts short a
    // change still running.
    const bool animate = shown_ && done != done_;
    done_ = done;
    colour_ = colour;
    shown_ = true;
    setAccessibleName(done ? QStringLiteral("Mark not done") : QStringLiteral("Mark done"));
    const double target = done ? 1.0 : 0.0;
    if (!animate) {
        if (animation_) animation_->stop();
        progress_ = target;
        update();
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setDuration(200);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toDouble();
            update();
        });
    }
    animation_->stop();
    // Starts from where the picture is now, so a change back at 0.4 runs on from 0.4 without a
    // jump.
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

bool CheckButton::hitButton(const QPoint& pos) const {
    // QRectF gives the exact centre, (26, 26) for a side of 52, where QRect would round it to (25,
    // 25).
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= 26.0 * 26.0;
}

void CheckButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(QRectF(rect()).center() - QPointF(16, 16), QSizeF(32, 32));
    QColor fill = colour_;
    fill.setAlphaF(float(0.12 + 0.88 * progress_));
    p.setBrush(fill);
    p.setPen(QPen(colour_, 2.5));
    // Inset by half the pen's width, so the stroke stays within the 32-wide circle.
    p.drawEllipse(circle.adjusted(1.25, 1.25, -1.25, -1.25));
    if (progress_ > 0.01) {
        QColor white(Qt::white);
        white.setAlphaF(float(progress_));
        ui::paintControlIcon(p, QStringLiteral("check"), circle.adjusted(7, 7, -7, -7), white);
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour_, 1.5, Qt::DotLine));
        p.drawEllipse(circle.adjusted(-4, -4, 4, 4));
    }
}

}  // namespace zivo::reminders
