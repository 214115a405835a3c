#pragma once

#include "platform/timers/one_shot_timer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace zivo::platform {

// Ticks every interval on a timer source until destroyed. The next tick is
// armed before the current one runs, so a tick may destroy its own timer.
class RepeatingTimer {
public:
    RepeatingTimer(TimerSource& source, std::chrono::microseconds interval, std::function<void()> tick);
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

private:
    void arm();

    TimerSource& source_;
    std::chrono::microseconds interval_;
    std::function<void()> tick_;
    std::unique_ptr<OneShotTimer> pending_;
};

}  // namespace zivo::platform
