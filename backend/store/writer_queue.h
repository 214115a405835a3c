#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace zivo::store {

// Writers of this process take their turn in the order they came. SQLite's
// busy handler backs off and lets a newcomer overtake a writer that already
// waited; under many writers some then wait out their whole time-out. Each
// write transaction enters here before BEGIN IMMEDIATE and leaves at its end.
class WriterQueue {
public:
    // Waits for this writer's turn; false when `wait` ran out first (the
    // writer is then no longer in the queue).
    bool enter(std::chrono::milliseconds wait);
    // Ends the turn of the writer that entered.
    void leave();
    // Writers waiting for their turn.
    std::size_t waiting() const;

    // The queue the process's write transactions to that database file share.
    static WriterQueue& of(const std::string& file);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint64_t> queue_;
    std::uint64_t nextTicket_ = 0;
    bool busy_ = false;
};

}  // namespace zivo::store
