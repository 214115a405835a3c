#include "backend/store/writer_queue.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zivo::store {

bool WriterQueue::enter(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    queue_.push_back(ticket);
    const bool turn = changed_.wait_for(lock, wait, [&] { return !busy_ && queue_.front() == ticket; });
    if (!turn) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), ticket));
        changed_.notify_all();
        return false;
    }
    queue_.pop_front();
    busy_ = true;
    return true;
}

void WriterQueue::leave() {
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    changed_.notify_all();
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
    if (!queue) queue = std::make_unique<WriterQueue>();
    return *queue;
}

}  // namespace zivo::store
