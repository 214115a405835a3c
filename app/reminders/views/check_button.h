#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

namespace zivo::reminders {

// A tile's round check: a ring in the status colour filled faintly while
// open, a filled disc with a white tick once done; the change takes 200 ms.
// The clickable area is a circle of radius 26 around it.
class CheckButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 52;

    explicit CheckButton(QWidget* parent = nullptr);

    // Animates when `done` changes after the first state was shown.
    void setState(bool done, const QColor& colour);
    bool done() const { return done_; }
    const QColor& colour() const { return colour_; }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool done_ = false;
    bool shown_ = false;
    QColor colour_;
    double progress_ = 0;  // 0 open, 1 done
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace zivo::reminders
