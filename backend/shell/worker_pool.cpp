/*
 * Hands tasks to a changing set of threads, with the queue and counters guarded by mutex_. tryRun
 * queues a task, then wakes a waiting thread or starts one; work takes it, runs it unlocked and
 * lowers busy_, which waitUntilIdle watches. A thread that gives up waiting leaves its id in
 * ended_, and the next tryRun joins it.
 */
#include "backend/shell/worker_pool.h"

#include <malloc.h>

#include <algorithm>

namespace zivo::shell {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ZIVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIVO_ADDRESS_SANITIZER 1
#endif
#endif

// Under the address sanitizer memory comes from the sanitizer's own
// allocator, and glibc's trim would walk an arena it never set up.
void trimFreeMemory() {
#ifndef ZIVO_ADDRESS_SANITIZER
    malloc_trim(0);
#endif
}

}  // namespace

WorkerPool::WorkerPool(std::size_t maxWorkers, std::chrono::milliseconds idleTime)
    : maxWorkers_(maxWorkers), idleTime_(idleTime) {}

WorkerPool::~WorkerPool() {
    waitUntilIdle();
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    // The joins run without mutex_, since each woken thread must take it to see ending_ and
    // return. Threads that ended idle but were not yet joined are still in threads_ and are joined
    // here too.
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::joinEnded() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto thread = threads_.begin(); thread != threads_.end();) {
            if (std::find(ended_.begin(), ended_.end(), thread->get_id()) != ended_.end()) {
                // Moved out under the lock and joined after it, because an ending thread may still
                // be trimming memory and others should not wait for that.
                ended.push_back(std::move(*thread));
                thread = threads_.erase(thread);
            } else {
                ++thread;
            }
        }
        ended_.clear();
    }
    for (auto& thread : ended) thread.join();
}

bool WorkerPool::tryRun(std::function<void()> task) {
    joinEnded();
    std::lock_guard lock(mutex_);
    if (busy_ >= maxWorkers_) return false;
    // Counts accepted tasks, queued or running, so the limit holds even before a thread has picked
    // this one up.
    ++busy_;
    tasks_.push_back(std::move(task));
    // A notified thread counts as waiting until it wakes. With one waiting and one task still
    // queued, the new task makes two, 1 >= 2 fails, and a thread is started for it.
    if (waiting_ >= tasks_.size()) {
        wake_.notify_one();
    } else {
        threads_.emplace_back([this] { work(); });
    }
    return true;
}

void WorkerPool::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
}

bool WorkerPool::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return busy_ == 0; });
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++waiting_;
        wake_.wait_for(lock, idleTime_, [this] { return !tasks_.empty() || ending_; });
        --waiting_;
        if (tasks_.empty()) {
            if (ending_) return;
            ended_.push_back(std::this_thread::get_id());
            lock.unlock();
            // What the thread's allocations left free goes back to the system.
            trimFreeMemory();
            return;
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        // Destroys what the task captured before busy_ drops and outside the lock, so
        // waitUntilIdle does not return while captures are still alive.
        task = nullptr;
        lock.lock();
        if (--busy_ == 0) idle_.notify_all();
    }
}

}  // namespace zivo::shell
