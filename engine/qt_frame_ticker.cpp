/*
 * Calls back on a repeating Qt timer with the time measured since the first tick, so late ticks
 * add no lasting error.
 */
#include "engine/qt_frame_ticker.h"

#include <algorithm>
#include <chrono>

namespace zivo::engine {

QtFrameTicker::QtFrameTicker(Callback callback) : callback_(std::move(callback)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kDisplayFrame);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The clock starts at the first tick, not in start(), which keeps the initial wait out of
        // the reported time.
        if (!framed_) {
            framed_ = true;
            sinceFirstFrame_.start();
            callback_(std::chrono::microseconds(0));
            return;
        }
        callback_(std::chrono::microseconds(sinceFirstFrame_.nsecsElapsed() / 1000));
    });
}

void QtFrameTicker::start() {
    // Restarting a running ticker would throw its time back to zero.
    if (timer_.isActive()) return;
    framed_ = false;
    timer_.start();
}

void QtFrameTicker::stop() {
    timer_.stop();
}

void QtFrameTicker::setInterval(std::chrono::microseconds interval) {
    // Fractions of a millisecond are cut off: 33,333 µs asks for 33 ms.
    const auto ms = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(interval), kDisplayFrame);
    // Setting an interval on a running QTimer restarts its wait, so an unchanged one is skipped.
    if (ms.count() != timer_.interval()) timer_.setInterval(ms);
}

std::unique_ptr<FrameTicker> QtFrameTickerProvider::createTicker(FrameTicker::Callback callback) {
    return std::make_unique<QtFrameTicker>(std::move(callback));
}

QtFrameTickerProvider& QtFrameTickerProvider::instance() {
    static QtFrameTickerProvider provider;
    return provider;
}

}  // namespace zivo::engine
