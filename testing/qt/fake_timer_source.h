#pragma once

#include "platform/timers/one_shot_timer.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace zivo::platform {

// One-shot timers on a hand-driven clock, for tests: nothing fires until
// advance() moves the clock on, and then each timer fires at its own time, in
// time order (in start order at the same time).
class FakeTimerSource final : public TimerSource {
public:
    using Duration = std::chrono::microseconds;

    // The clock the timers run on, when the test keeps one of its own: read
    // when a timer starts, set as advance() moves on.
    struct Clock {
        std::function<Duration()> read;
        std::function<void(Duration)> set;
    };

    // Timers on a clock of their own that starts at zero.
    FakeTimerSource() : clock_{[this] { return ownTime_; }, [this](Duration time) { ownTime_ = time; }} {}
    explicit FakeTimerSource(Clock clock) : clock_(std::move(clock)) {}

    FakeTimerSource(const FakeTimerSource&) = delete;
    FakeTimerSource& operator=(const FakeTimerSource&) = delete;

    std::unique_ptr<OneShotTimer> start(Duration delay, std::function<void()> fire) override {
        auto alive = std::make_shared<bool>(true);
        entries_.push_back({clock_.read() + delay, std::move(fire), alive});
        return std::make_unique<Handle>(alive);
    }

    // Moves the clock on, firing each timer at its own time, in time order.
    void advance(Duration by) {
        const Duration target = clock_.read() + by;
        for (;;) {
            prune();
            auto next = std::min_element(entries_.begin(), entries_.end(),
                                         [](const Entry& a, const Entry& b) { return a.due < b.due; });
            if (next == entries_.end() || next->due > target) break;
            clock_.set(next->due);
            *next->alive = false;
            auto fire = next->fire;
            fire();
        }
        clock_.set(target);
    }

    // How long each pending timer still has to run, in start order.
    std::vector<Duration> pending() {
        prune();
        std::vector<Duration> out;
        for (const Entry& e : entries_) out.push_back(e.due - clock_.read());
        return out;
    }

private:
    struct Entry {
        Duration due;
        std::function<void()> fire;
        std::shared_ptr<bool> alive;
    };
    // Destroying the handle cancels its timer.
    class Handle final : public OneShotTimer {
    public:
        explicit Handle(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
        ~Handle() override { *alive_ = false; }

    private:
        std::shared_ptr<bool> alive_;
    };

    void prune() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !*e.alive; }),
                       entries_.end());
    }

    Duration ownTime_{0};
    Clock clock_;
    std::vector<Entry> entries_;
};

}  // namespace zivo::platform
