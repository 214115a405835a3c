#pragma once

#include "engine/frame_ticker.h"

#include <chrono>
#include <functional>
#include <memory>

namespace zivo::buddy_stage {

// The frame step of one animated buddy view: owns the view's ticker (made on
// first use) and turns its elapsed time into steps in seconds, above 0 and at
// most 0.1 (or one and a half times the longest interval asked for since the
// last frame, when that is longer). The first frame after a start passes
// nothing, and a stall (a hidden window, a slow frame) advances the animation
// by no more than that.
class MascotTicking {
public:
    static constexpr double kMaxStep = 0.1;

    MascotTicking(engine::FrameTickerProvider& tickers, std::function<void(double dt)> onFrame);
    MascotTicking(const MascotTicking&) = delete;
    MascotTicking& operator=(const MascotTicking&) = delete;

    // Starts or stops the ticker; asking twice changes nothing.
    void setAnimating(bool animating);
    bool animating() const { return ticker_ && ticker_->isActive(); }
    // The time between frames the view needs now (the display's frame at
    // first); steps stay whole, so a slower rate times nothing differently.
    void setInterval(std::chrono::microseconds interval);
    std::chrono::microseconds interval() const { return interval_; }

private:
    void tick(std::chrono::microseconds elapsed);

    engine::FrameTickerProvider& tickers_;
    std::function<void(double)> onFrame_;
    std::unique_ptr<engine::FrameTicker> ticker_;
    std::chrono::microseconds lastElapsed_{0};
    std::chrono::microseconds interval_{engine::FrameTicker::kDisplayFrame};
    std::chrono::microseconds longest_{engine::FrameTicker::kDisplayFrame};
};

}  // namespace zivo::buddy_stage
