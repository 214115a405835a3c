#pragma once

#include "local_date_time.h"

#include <functional>
#include <memory>

namespace zivo {

// A pending one-shot timer; destroying it cancels it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

// Starts one-shot timers, so tests can run them on a fake clock.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<OneShotTimer> start(Microseconds delay, std::function<void()> fire) = 0;
};

// Timers on the Qt event loop.
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<OneShotTimer> start(Microseconds delay, std::function<void()> fire) override;
};

}  // namespace zivo
