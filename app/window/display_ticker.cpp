/*
 * Calls back from a repeating Qt timer with the seconds since the last start.
 */
#include "app/window/display_ticker.h"

#include <cmath>

namespace zivo::window {

DisplayTicker::DisplayTicker(std::function<void(double)> onTick) : onTick_(std::move(onTick)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(16);
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTick_(double(clock_.nsecsElapsed()) / 1e9); });
}

void DisplayTicker::start() {
    clock_.start();
    timer_.start();
}

void DisplayTicker::setRefreshRate(double hertz) {
    // 60 Hz gives 17 ms, rounded from 16.67; a rate below 20, infinite or NaN keeps the interval
    // as it was.
    if (hertz >= 20 && std::isfinite(hertz)) timer_.setInterval(int(std::lround(1000 / hertz)));
}

}  // namespace zivo::window
