/*
 * Runs one ripple at a time from an animation used as a clock. A tap stores its point and restarts
 * the clock, each tick repaints the owner, and paint works out radius and alpha from the elapsed
 * time.
 */
#include "app/ui/tap_ripple.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zivo::ui {

TapRipple::TapRipple(QWidget& owner) : QObject(&owner), owner_(owner) {
    animation_.setStartValue(0);
    animation_.setEndValue(kGrowMs + kFadeMs);
    animation_.setDuration(kGrowMs + kFadeMs);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { owner_.update(); });
    // By now the animation has stopped and paint draws nothing, so this repaint removes the ink.
    connect(&animation_, &QVariantAnimation::finished, this, [this] { owner_.update(); });
}

void TapRipple::start(QPointF at) {
    centre_ = at;
    // start() has no effect on a running animation, so a second tap must stop it first.
    animation_.stop();
    animation_.start();
}

void TapRipple::paint(QPainter& painter, const QPainterPath& shape, QColor colour) const {
    if (!active()) return;
    const double ms = animation_.currentTime();
    const QRectF bounds = shape.boundingRect();
    // The farthest corner from the tap: the circle then covers the shape.
    double reach = 0;
    for (const QPointF corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()})
        reach = std::max(reach, std::hypot(corner.x() - centre_.x(), corner.y() - centre_.y()));
    const double radius = reach * std::min(1.0, ms / kGrowMs);
    // At 150 ms the radius is half the reach at full strength; at 400 ms the circle is full and
    // fade is 0.5, an alpha of 0.06.
    const double fade = ms <= kGrowMs ? 1.0 : std::max(0.0, 1.0 - (ms - kGrowMs) / kFadeMs);
    colour.setAlphaF(float(kAlpha * fade));
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre_, radius, radius);
    painter.restore();
}

}  // namespace zivo::ui
