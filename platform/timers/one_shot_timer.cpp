/*
 * Wraps a QTimer in an object whose destruction stops it, so whoever holds the returned pointer
 * decides whether the callback still runs.
 */
#include "platform/timers/one_shot_timer.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace zivo::platform {
namespace {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer(std::chrono::microseconds delay, std::function<void()> fire) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
        // 1500 microseconds become 2 ms, and a negative delay becomes 0.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, std::chrono::microseconds{0}));
        timer_->start(ms);
    }
    ~QtOneShotTimer() override {
        // The owner may drop the timer from inside its own timeout.
        timer_->stop();
        // Deleting it at once would destroy the timer while its own signal is still being
        // delivered.
        timer_->deleteLater();
    }

private:
    QTimer* timer_;
};

}  // namespace

std::unique_ptr<OneShotTimer> QtTimerSource::start(std::chrono::microseconds delay, std::function<void()> fire) {
    return std::make_unique<QtOneShotTimer>(delay, std::move(fire));
}

}  // namespace zivo::platform
