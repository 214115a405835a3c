#pragma once

#include "engine/frame_ticker.h"

#include <chrono>
#include <functional>
#include <memory>

namespace zivo::delivery {

// An opacity eased in a straight line to its target over a duration, on a
// frame ticker of the view's provider, so that tests and probes step it by
// hand and nothing ticks between fades. Each value is handed to `apply`.
class OpacityFade {
public:
    using Apply = std::function<void(double opacity)>;

    OpacityFade(engine::FrameTickerProvider& tickers, double opacity, Apply apply);

    // From wherever it is now; a target it already heads for changes nothing.
    void fadeTo(double target, std::chrono::milliseconds duration);

    double opacity() const { return opacity_; }
    double target() const { return to_; }
    bool running() const { return ticker_->isActive(); }

private:
    void onFrame(std::chrono::microseconds elapsed);

    std::unique_ptr<engine::FrameTicker> ticker_;
    Apply apply_;
    double opacity_;
    double from_;
    double to_;
    std::chrono::microseconds duration_{0};
};

}  // namespace zivo::delivery
