#pragma once

#include "platform/timers/clock.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace zivo::platform {

// Both clocks read from one hand-driven time (a FakeTimerSource's): uptime is
// that time, the wall clock that time after a fixed moment.
class FakeClock final : public Clock {
public:
    using Duration = std::chrono::microseconds;

    FakeClock(std::function<Duration()> read, std::int64_t wallAtZeroMs)
        : read_(std::move(read)), wallAtZero_(wallAtZeroMs) {}

    double uptime() const override { return std::chrono::duration<double>(read_()).count(); }
    std::int64_t wallMilliseconds() const override {
        return wallAtZero_ + std::chrono::duration_cast<std::chrono::milliseconds>(read_()).count();
    }

private:
    std::function<Duration()> read_;
    std::int64_t wallAtZero_;
};

}  // namespace zivo::platform
