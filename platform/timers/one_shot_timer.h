#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zivo::platform {

// A pending one-shot timer; destroying it cancels it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

// Starts one-shot timers on the main thread, so tests can run them on a fake
// clock.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<OneShotTimer> start(std::chrono::microseconds delay, std::function<void()> fire) = 0;
};

// Timers on the Qt event loop, to the millisecond (a delay is rounded up).
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<OneShotTimer> start(std::chrono::microseconds delay, std::function<void()> fire) override;
};

}  // namespace zivo::platform
