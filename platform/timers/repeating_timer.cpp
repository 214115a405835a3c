/*
 * Chains one-shot timers, each timeout starting the next.
 */
#include "platform/timers/repeating_timer.h"

namespace zivo::platform {

RepeatingTimer::RepeatingTimer(TimerSource& source, std::chrono::microseconds interval, std::function<void()> tick)
    : source_(source), interval_(interval), tick_(std::move(tick)) {
    arm();
}

void RepeatingTimer::arm() {
    pending_ = source_.start(interval_, [this] {
        // A copy, since the tick may destroy this object and `tick_` with it.
        auto tick = tick_;
        arm();
        tick();
    });
}

}  // namespace zivo::platform
