#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <optional>

namespace zivo {

// Where "now" comes from. Pure functions never read it; their callers do and
// pass the time in, so tests can hold time still.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant nowInstant() const = 0;
    // The current wall time in the clock's zone.
    virtual LocalDateTime now() const = 0;
};

// Without a zone, a clock reads its wall times in the system's zone as it is
// at each reading, so it follows a change of zone.
class SystemClock final : public Clock {
public:
    explicit SystemClock(std::optional<LocalZone> zone = std::nullopt);
    Instant nowInstant() const override;
    LocalDateTime now() const override;

private:
    std::optional<LocalZone> zone_;
};

// A clock that stands still until it is set or advanced.
class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime now, std::optional<LocalZone> zone = std::nullopt);
    explicit FixedClock(Instant now, std::optional<LocalZone> zone = std::nullopt);
    Instant nowInstant() const override { return now_; }
    LocalDateTime now() const override;

    void set(LocalDateTime now);
    void set(Instant now) { now_ = now; }
    void advance(Microseconds by) { now_ += by; }

private:
    std::optional<LocalZone> zone_;
    Instant now_;
};

}  // namespace zivo
