/*
 * Passes one turn among threads: a free turn is taken at once, otherwise the caller queues a
 * waiter that lives on its own stack. On a hand-over busy_ stays true, so a newcomer cannot slip
 * in ahead of the chosen writer.
 */
#include "backend/store/writer_queue.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zivo::store {

bool WriterQueue::enter(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!busy_) {
        busy_ = true;
        return true;
    }
    Waiter self;
    queue_.push_back(&self);
    if (self.turnGiven.wait_for(lock, wait, [&] { return self.turn; })) return true;
    // Still queued, since its turn was not given; it must go before the stack frame does.
    queue_.erase(std::find(queue_.begin(), queue_.end(), &self));
    return false;
}

void WriterQueue::leave() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
        busy_ = false;
        return;
    }
    Waiter* next = queue_.front();
    queue_.pop_front();
    next->turn = true;
    // Notified under the lock, so the waiter cannot return and destroy its condition variable
    // during the call.
    next->turnGiven.notify_one();
}

std::size_t WriterQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

WriterQueue& WriterQueue::of(const std::string& file) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<WriterQueue>> queues;
    std::lock_guard guard(lock);
    auto& queue = queues[file];
    // Entries are never removed, so the returned reference stays valid.
    if (!queue) queue = std::make_unique<WriterQueue>();
    return *queue;
}

}  // namespace zivo::store
