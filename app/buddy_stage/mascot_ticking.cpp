/*
 * Turns a ticker's running elapsed time into single frame steps. Each step is the difference from
 * the previous tick, limited by the longest interval in force since then, and steps of zero are
 * dropped.
 */
#include "app/buddy_stage/mascot_ticking.h"

#include <algorithm>

namespace zivo::buddy_stage {

MascotTicking::MascotTicking(engine::FrameTickerProvider& tickers, std::function<void(double dt)> onFrame)
    : tickers_(tickers), onFrame_(std::move(onFrame)) {}

void MascotTicking::setAnimating(bool animating) {
    if (animating) {
        if (!ticker_) {
            ticker_ = tickers_.createTicker([this](std::chrono::microseconds elapsed) { tick(elapsed); });
            ticker_->setInterval(interval_);
        }
        if (!ticker_->isActive()) {
            lastElapsed_ = std::chrono::microseconds(0);
            ticker_->start();
        }
    } else if (ticker_ && ticker_->isActive()) {
        ticker_->stop();
    }
}

void MascotTicking::setInterval(std::chrono::microseconds interval) {
    if (interval == interval_) return;
    interval_ = interval;
    // After a change from 200 ms to 16 ms the next frame may still come late, so the longer limit
    // stays until tick() resets it.
    longest_ = std::max(longest_, interval_);
    if (ticker_) ticker_->setInterval(interval_);
}

void MascotTicking::tick(std::chrono::microseconds elapsed) {
    // A frame asked for later than a stall's limit is no stall: it passes
    // whole, with room for the timer's lateness.
    const double longest = double(longest_.count()) / 1e6;
    // An interval of 200 ms allows steps up to 0.3 s; at 16 ms the 0.1 s limit applies.
    const double dt =
        std::clamp(double((elapsed - lastElapsed_).count()) / 1e6, 0.0, std::max(kMaxStep, 1.5 * longest));
    lastElapsed_ = elapsed;
    longest_ = interval_;
    if (dt > 0) onFrame_(dt);
}

}  // namespace zivo::buddy_stage
