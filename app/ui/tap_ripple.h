#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QVariantAnimation>

class QPainter;
class QPainterPath;
class QWidget;

namespace zivo::ui {

// The ink a tap leaves on a button or a card: a circle of the content colour
// that grows from the press point until it covers the shape (300 ms) and then
// fades (200 ms). It repaints its widget while it runs; the widget paints it
// over its own fill.
class TapRipple : public QObject {
    Q_OBJECT
public:
    static constexpr int kGrowMs = 300;
    static constexpr int kFadeMs = 200;
    static constexpr double kAlpha = 0.12;

    explicit TapRipple(QWidget& owner);

    // A new tap starts a new ripple at `at`, in the widget's points.
    void start(QPointF at);
    bool active() const { return animation_.state() == QAbstractAnimation::Running; }
    QPointF centre() const { return centre_; }
    // Milliseconds since the tap.
    int elapsedMs() const { return animation_.currentTime(); }

    void paint(QPainter& painter, const QPainterPath& shape, QColor colour) const;

private:
    QWidget& owner_;
    QVariantAnimation animation_;
    QPointF centre_;
};

}  // namespace zivo::ui
