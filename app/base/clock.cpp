/*
 * Gives the current time as an instant and as wall time, from the system or from a held value.
 * Wall times go through the clock's zone, or the system's when it has none.
 */
#include "app/base/clock.h"

namespace zivo {

SystemClock::SystemClock(std::optional<LocalZone> zone) : zone_(std::move(zone)) {}

Instant SystemClock::nowInstant() const {
    return std::chrono::time_point_cast<Microseconds>(std::chrono::system_clock::now());
}

LocalDateTime SystemClock::now() const {
    return zoneOrSystem(zone_).fromInstant(nowInstant());
}

// The argument has been moved from, so now_ is computed with zone_, which must stay declared
// before now_.
FixedClock::FixedClock(LocalDateTime now, std::optional<LocalZone> zone)
    : zone_(std::move(zone)), now_(zoneOrSystem(zone_).toInstant(now)) {}

FixedClock::FixedClock(Instant now, std::optional<LocalZone> zone) : zone_(std::move(zone)), now_(now) {}

LocalDateTime FixedClock::now() const {
    return zoneOrSystem(zone_).fromInstant(now_);
}

void FixedClock::set(LocalDateTime now) {
    now_ = zoneOrSystem(zone_).toInstant(now);
}

}  // namespace zivo
