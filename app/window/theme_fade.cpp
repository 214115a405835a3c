/*
 * Covers a widget with a picture of its old look and makes that picture ever more transparent, so
 * the new look comes through from below. Call begin() before the target changes, since it grabs
 * what is shown then; step() sets the opacity from the time elapsed, and at the end stops the
 * ticker and hides the cover.
 */
#include "app/window/theme_fade.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace zivo::window {

ThemeFade::ThemeFade(QWidget& target, FrameTicker& ticker) : QWidget(&target), target_(target), ticker_(ticker) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(target.rect());
    target.installEventFilter(this);
    hide();
}

void ThemeFade::begin() {
    // Taken with the picture of a fade still running on top, so a second
    // switch starts from what the user sees.
    old_ = target_.grab();
    opacity_ = 1;
    setGeometry(target_.rect());
    raise();
    show();
    ticker_.start();
}

void ThemeFade::step(double elapsedSeconds) {
    if (!fading()) return;
    const double progress = std::clamp(elapsedSeconds / kSeconds, 0.0, 1.0);
    if (progress >= 1) {
        ticker_.stop();
        old_ = QPixmap();
        hide();
        return;
    }
    opacity_ = 1 - progress;
    update();
}

void ThemeFade::paintEvent(QPaintEvent*) {
    if (!fading()) return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(rect(), old_);
}

bool ThemeFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &target_ && event->type() == QEvent::Resize) setGeometry(target_.rect());
    // Only listens in: the target still gets its resize event.
    return false;
}

}  // namespace zivo::window
