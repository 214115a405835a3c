/*
 * Scaled time for waits: now() multiplies the real time since construction and sleep() divides the
 * wanted time by the same factor.
 */
#include "app/supervision/wait_clock.h"

#include <QCoroTimer>

namespace zivo::supervision {

// A factor of zero or below becomes 1.0, because sleep() divides by it.
WaitClock::WaitClock(double timeScale)
    : timeScale_(timeScale > 0 ? timeScale : 1.0), origin_(std::chrono::steady_clock::now()) {}

WaitClock::Duration WaitClock::now() const {
    const auto real = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_);
    return Duration(qint64(real.count() * timeScale_));
}

QCoro::Task<void> WaitClock::sleep(Duration duration) const {
    // At a factor of 10, a wait of 5000 ms sleeps 500 real ms.
    const auto real = std::chrono::duration<double, std::milli>(double(duration.count()) / timeScale_);
    co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(real.count())));
}

}  // namespace zivo::supervision
