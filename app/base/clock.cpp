#include "app/base/clock.h"

namespace zivo {

SystemClock::SystemClock(LocalZone zone) : zone_(std::move(zone)) {}

Instant SystemClock::nowInstant() const {
    return std::chrono::time_point_cast<Microseconds>(std::chrono::system_clock::now());
}

LocalDateTime SystemClock::now() const {
    return zone_.fromInstant(nowInstant());
}

FixedClock::FixedClock(LocalDateTime now, LocalZone zone) : zone_(std::move(zone)), now_(zone_.toInstant(now)) {}

FixedClock::FixedClock(Instant now, LocalZone zone) : zone_(std::move(zone)), now_(now) {}

LocalDateTime FixedClock::now() const {
    return zone_.fromInstant(now_);
}

void FixedClock::set(LocalDateTime now) {
    now_ = zone_.toInstant(now);
}

}  // namespace zivo
