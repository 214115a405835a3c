#pragma once

#include <cstdint>

namespace zivo::platform {

// The two clocks a service reads, so tests can run it on fake time.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of the system's monotonic clock: for waits and intervals.
    virtual double uptime() const = 0;
    // Wall-clock milliseconds since 1970: for times the user or the app sees.
    virtual std::int64_t wallMilliseconds() const = 0;
};

class SystemClock final : public Clock {
public:
    double uptime() const override;
    std::int64_t wallMilliseconds() const override;
};

}  // namespace zivo::platform
