#include "platform/timers/scheduler.h"

namespace zivo::platform {

void Scheduler::after(std::chrono::microseconds delay, std::function<void()> work) {
    const std::uint64_t id = next_++;
    pending_[id] = source_.start(delay, [this, id, work = std::move(work)] {
        // Keep the work alive past its own entry, which goes first.
        const std::function<void()> run = work;
        pending_.erase(id);
        run();
    });
}

}  // namespace zivo::platform
