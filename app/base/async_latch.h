#pragma once

#include <coroutine>
#include <vector>

namespace zivo {

// Something coroutines can wait for until it is opened once; everyone waiting
// then resumes, in the order they began to wait. Single-threaded.
class AsyncLatch {
public:
    bool isOpen() const { return open_; }

    void open() {
        if (open_) return;
        open_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto handle : waiting) handle.resume();
    }

    auto wait() {
        struct Awaiter {
            AsyncLatch& latch;
            bool await_ready() const noexcept { return latch.open_; }
            void await_suspend(std::coroutine_handle<> handle) { latch.waiting_.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

}  // namespace zivo
