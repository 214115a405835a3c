#pragma once

#include "platform/timers/one_shot_timer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace zivo::platform {

// Work for later on the main loop, kept until it runs. Destroying the
// scheduler drops what has not run yet, so an owner that holds its scheduler
// never sees its own closures run after it is gone.
class Scheduler {
public:
    explicit Scheduler(TimerSource& source) : source_(source) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `work` once, `delay` from now (zero: on a later turn of the loop,
    // never before this call returns).
    void after(std::chrono::microseconds delay, std::function<void()> work);

    // A timer its holder stops by dropping it.
    std::unique_ptr<OneShotTimer> timer(std::chrono::microseconds delay, std::function<void()> fire) {
        return source_.start(delay, std::move(fire));
    }

private:
    TimerSource& source_;
    std::map<std::uint64_t, std::unique_ptr<OneShotTimer>> pending_;
    std::uint64_t next_ = 0;
};

// A delay given in (fractional) seconds, as the voice's timings are written.
inline std::chrono::microseconds delaySeconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace zivo::platform
