#pragma once

#include <coroutine>
#include <deque>

namespace zivo {

// Runs asynchronous operations one at a time, in the order they asked:
//   auto turn = co_await queue.acquire();
// holds the queue until `turn` goes out of scope. Single-threaded.
class OperationQueue {
public:
    class Turn {
    public:
        explicit Turn(OperationQueue* queue) : queue_(queue) {}
        Turn(Turn&& other) noexcept : queue_(other.queue_) { other.queue_ = nullptr; }
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        ~Turn() {
            if (queue_) queue_->release();
        }

    private:
        OperationQueue* queue_;
    };

    auto acquire() {
        struct Awaiter {
            OperationQueue& queue;
            bool await_ready() noexcept {
                if (queue.busy_) return false;
                queue.busy_ = true;
                return true;
            }
            void await_suspend(std::coroutine_handle<> handle) { queue.waiting_.push_back(handle); }
            Turn await_resume() noexcept { return Turn{&queue}; }
        };
        return Awaiter{*this};
    }

    bool busy() const { return busy_; }

private:
    void release() {
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        // The queue stays busy: the turn passes straight to the next in line.
        const auto next = waiting_.front();
        waiting_.pop_front();
        next.resume();
    }

    bool busy_ = false;
    std::deque<std::coroutine_handle<>> waiting_;
};

}  // namespace zivo
