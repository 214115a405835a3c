#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace zivo::store {

// Writers of this process take their turn in the order they came. SQLite's
// busy handler backs off and lets a newcomer overtake a writer that already
// waited; under many writers some then wait out their whole time-out. Each
// write transaction enters here before BEGIN IMMEDIATE and leaves at its end.
// The turn is handed straight to the next writer: waking every waiting
// writer to let one of them go would cost each turn a thread switch per
// waiter.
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
    struct Waiter {
        std::condition_variable turnGiven;
        bool turn = false;
    };

    mutable std::mutex mutex_;
    std::deque<Waiter*> queue_;
    bool busy_ = false;
};

}  // namespace zivo::store
