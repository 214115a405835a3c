/*
 * Moves an opacity linearly from its present value to a target, one ticker frame at a time, and
 * passes each value on. The constructor applies the starting value at once.
 */
#include "app/delivery/views/opacity_fade.h"

#include <algorithm>

namespace zivo::delivery {

OpacityFade::OpacityFade(engine::FrameTickerProvider& tickers, double opacity, Apply apply)
    : ticker_(tickers.createTicker([this](std::chrono::microseconds elapsed) { onFrame(elapsed); })),
      apply_(std::move(apply)),
      opacity_(opacity),
      from_(opacity),
      to_(opacity) {
    apply_(opacity_);
}

void OpacityFade::fadeTo(double target, std::chrono::milliseconds duration) {
    if (target == to_) return;
    to_ = target;
    from_ = opacity_;
    duration_ = duration;
    if (duration_.count() <= 0) {
        // A duration of zero must not reach onFrame, which divides by it.
        ticker_->stop();
        opacity_ = to_;
        apply_(opacity_);
        return;
    }
    // A start from zero: a fade under way begins again from where it is.
    ticker_->stop();
    ticker_->start();
}

void OpacityFade::onFrame(std::chrono::microseconds elapsed) {
    // From 0 to 1 over 200 ms, a frame at 50 ms gives 0.25; a late frame is held at 1.
    const double t = std::min(1.0, double(elapsed.count()) / double(duration_.count()));
    opacity_ = from_ + (to_ - from_) * t;
    if (t >= 1) {
        opacity_ = to_;
        // Stopped before the last apply, so the callback already sees running() as false.
        ticker_->stop();
    }
    apply_(opacity_);
}

}  // namespace zivo::delivery
