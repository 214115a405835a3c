#include "engine/qt_frame_ticker.h"

#include <chrono>

namespace zivo::engine {

namespace {
constexpr std::chrono::milliseconds kFrameInterval{16};
}

QtFrameTicker::QtFrameTicker(Callback callback) : callback_(std::move(callback)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameInterval);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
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
    if (timer_.isActive()) return;
    framed_ = false;
    timer_.start();
}

void QtFrameTicker::stop() {
    timer_.stop();
}

std::unique_ptr<FrameTicker> QtFrameTickerProvider::createTicker(FrameTicker::Callback callback) {
    return std::make_unique<QtFrameTicker>(std::move(callback));
}

QtFrameTickerProvider& QtFrameTickerProvider::instance() {
    static QtFrameTickerProvider provider;
    return provider;
}

}  // namespace zivo::engine
