/*
 * Asks the system at each call and keeps no state; only differences between two `uptime` readings
 * mean anything.
 */
#include "platform/timers/clock.h"

#include <QDateTime>

#include <chrono>

namespace zivo::platform {

double SystemClock::uptime() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::wallMilliseconds() const {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace zivo::platform
