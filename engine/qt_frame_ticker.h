#pragma once

#include "engine/frame_ticker.h"

#include <QElapsedTimer>
#include <QTimer>

namespace zivo::engine {

// Frames at the display's usual 60 a second, or fewer when asked, on a
// precise timer, timed by the monotonic clock (the timer's own ticks drift;
// the elapsed time does not). The time counts from the first frame after a
// start, which reports zero.
class QtFrameTicker final : public FrameTicker {
public:
    explicit QtFrameTicker(Callback callback);

    void start() override;
    void stop() override;
    bool isActive() const override { return timer_.isActive(); }
    void setInterval(std::chrono::microseconds interval) override;

private:
    Callback callback_;
    QTimer timer_;
    QElapsedTimer sinceFirstFrame_;
    bool framed_ = false;
};

// The tickers of the running app.
class QtFrameTickerProvider final : public FrameTickerProvider {
public:
    std::unique_ptr<FrameTicker> createTicker(FrameTicker::Callback callback) override;

    // The one provider of the process.
    static QtFrameTickerProvider& instance();
};

}  // namespace zivo::engine
