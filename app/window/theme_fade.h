#pragma once

#include "app/window/organic_window_state.h"

#include <QPixmap>
#include <QWidget>

namespace zivo::window {

// Fades a window from its old look to its new one when the theme switches:
// `begin`, just before the switch, takes a picture of the window as it is
// shown; the picture lies over the new look and fades out over 200 ms, so
// every colour passes through the ones between. It takes no pointer events.
class ThemeFade final : public QWidget {
public:
    static constexpr double kSeconds = 0.2;

    // Covers `target`; `ticker` calls `step` with the time since `begin`.
    ThemeFade(QWidget& target, FrameTicker& ticker);

    void begin();
    void step(double elapsedSeconds);
    bool fading() const { return !old_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& target_;
    FrameTicker& ticker_;
    QPixmap old_;
    double opacity_ = 0;
};

}  // namespace zivo::window
