#pragma once

#include "clock.h"
#include "timers/one_shot_timer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zivo::testing {

// One-shot timers on a FixedClock: nothing fires until the test moves the
// clock on with advance().
class FakeTimerSource final : public platform::TimerSource {
public:
    explicit FakeTimerSource(FixedClock& clock) : clock_(clock) {}

    std::unique_ptr<platform::OneShotTimer> start(Microseconds delay, std::function<void()> fire) override
    {
        auto alive = std::make_shared<bool>(true);
        entries_.push_back({clock_.nowInstant() + delay, std::move(fire), alive});
        return std::make_unique<Handle>(alive);
    }

    // Moves the clock on, firing each timer at its own time, in time order.
    void advance(Microseconds by)
    {
        const Instant target = clock_.nowInstant() + by;
        for (;;) {
            prune();
            auto next = std::min_element(entries_.begin(), entries_.end(),
                                         [](const Entry& a, const Entry& b) { return a.due < b.due; });
            if (next == entries_.end() || next->due > target)
                break;
            clock_.set(next->due);
            *next->alive = false;
            auto fire = next->fire;
            fire();
        }
        clock_.set(target);
    }

    // How long each pending timer still has to run.
    std::vector<Microseconds> pending()
    {
        prune();
        std::vector<Microseconds> out;
        for (const Entry& e : entries_)
            out.push_back(e.due - clock_.nowInstant());
        return out;
    }

private:
    struct Entry {
        Instant due;
        std::function<void()> fire;
        std::shared_ptr<bool> alive;
    };
    class Handle final : public platform::OneShotTimer {
    public:
        explicit Handle(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
        ~Handle() override { *alive_ = false; }

    private:
        std::shared_ptr<bool> alive_;
    };

    void prune()
    {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !*e.alive; }),
                       entries_.end());
    }

    FixedClock& clock_;
    std::vector<Entry> entries_;
};

}  // namespace zivo::testing
