#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace zivo::supervision {

// When to start the app's own child backend again after it ended without
// being asked to: the first try 1 s after the end, the wait doubling after
// each failed start up to 30 s, and no more tries once five starts have
// failed within two minutes. Times are the helper's clock.
class ChildRestarts {
public:
    using Duration = std::chrono::milliseconds;

    // A child that had answered ended by itself: the wait before the next try.
    Duration ended();
    // A start ended without an answer at `now`: the wait before the next try,
    // or nothing when it is time to give up.
    std::optional<Duration> startFailed(Duration now);
    // A start answered: the next end waits the first delay again.
    void answered();

private:
    Duration nextWait();

    Duration next_ = kFirstWait;
    std::deque<Duration> failures_;

    static constexpr Duration kFirstWait = std::chrono::seconds(1);
    static constexpr Duration kLongestWait = std::chrono::seconds(30);
    static constexpr Duration kFailureWindow = std::chrono::minutes(2);
    static constexpr std::size_t kMostFailures = 5;
};

}  // namespace zivo::supervision
