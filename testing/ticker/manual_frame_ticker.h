#pragma once

#include "engine/frame_ticker.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace zivo::testing {

// A frame ticker stepped by hand: nothing happens until a test calls frame()
// or elapsed(). As a real ticker, it reports zero at the first frame after
// every start and counts from there.
class ManualFrameTicker final : public engine::FrameTicker {
public:
    explicit ManualFrameTicker(Callback callback) : callback_(std::move(callback)) {}
    ~ManualFrameTicker() override {
        if (const auto live = live_.lock()) std::erase(*live, this);
    }

    void start() override {
        if (active_) return;
        active_ = true;
        started_ = false;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    void setInterval(std::chrono::microseconds interval) override { interval_ = interval; }
    // The interval last asked for: frames are still stepped by hand.
    std::chrono::microseconds interval() const { return interval_; }

    // One frame `step` after the last one (the first after a start is at
    // zero); nothing while stopped.
    void frame(std::chrono::microseconds step) {
        if (!active_) return;
        elapsed_ = started_ ? elapsed_ + step : std::chrono::microseconds(0);
        started_ = true;
        callback_(elapsed_);
    }
    // One frame at exactly this time since the start; nothing while stopped.
    void elapsed(std::chrono::microseconds sinceStart) {
        if (!active_) return;
        started_ = true;
        elapsed_ = sinceStart;
        callback_(elapsed_);
    }

private:
    friend class ManualFrameTickerProvider;

    Callback callback_;
    std::weak_ptr<std::vector<ManualFrameTicker*>> live_;
    bool active_ = false;
    bool started_ = false;
    std::chrono::microseconds elapsed_{0};
    std::chrono::microseconds interval_{kDisplayFrame};
};

// Hands out manual tickers and keeps a pointer to each, so a test reaches the
// ticker of the view it made. The provider must outlive the views.
class ManualFrameTickerProvider final : public engine::FrameTickerProvider {
public:
    std::unique_ptr<engine::FrameTicker> createTicker(engine::FrameTicker::Callback callback) override {
        auto ticker = std::make_unique<ManualFrameTicker>(std::move(callback));
        made_.push_back(ticker.get());
        live_->push_back(ticker.get());
        ticker->live_ = live_;
        return ticker;
    }

    // The last ticker made, or null.
    ManualFrameTicker* last() const { return made_.empty() ? nullptr : made_.back(); }
    int made() const { return int(made_.size()); }

    // One frame `step` on every ticker that still exists and runs; tickers
    // made or gone during the frame are respected.
    void frameAll(std::chrono::microseconds step) {
        const std::vector<ManualFrameTicker*> now = *live_;
        for (ManualFrameTicker* ticker : now) {
            if (std::find(live_->begin(), live_->end(), ticker) != live_->end()) ticker->frame(step);
        }
    }

private:
    std::vector<ManualFrameTicker*> made_;
    std::shared_ptr<std::vector<ManualFrameTicker*>> live_ = std::make_shared<std::vector<ManualFrameTicker*>>();
};

}  // namespace zivo::testing
