#pragma once

#include "app/window/organic_window_state.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace zivo::window {

// Ticks at the display's rate (about 60 a second) while running, with the
// time since it started; stopped, it costs nothing.
class DisplayTicker final : public FrameTicker {
public:
    explicit DisplayTicker(std::function<void(double)> onTick);

    void start() override;
    void stop() override { timer_.stop(); }
    bool running() const override { return timer_.isActive(); }
    void setRefreshRate(double hertz);

private:
    QTimer timer_;
    QElapsedTimer clock_;
    std::function<void(double)> onTick_;
};

}  // namespace zivo::window
