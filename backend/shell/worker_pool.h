#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zivo::shell {

// Threads that are kept and reused, at most `maxWorkers` of them. A task is
// taken only when a thread is free or can be started, so a caller can refuse
// work at once instead of queueing it behind long tasks. A thread left
// without work for `idleTime` ends, so a burst's threads (and their memory)
// are not kept for ever.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t maxWorkers, std::chrono::milliseconds idleTime = std::chrono::seconds(2));
    // Waits for the running tasks, then ends every thread.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on a free thread; false when all `maxWorkers` are busy.
    bool tryRun(std::function<void()> task);
    // Blocks until no task is running.
    void waitUntilIdle();
    // The same for at most `timeout`; false when tasks still run then.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    void work();
    // Joins the threads that ended for want of work.
    void joinEnded();

    const std::size_t maxWorkers_;
    const std::chrono::milliseconds idleTime_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> ended_;  // threads that ended idle, not yet joined
    std::size_t busy_ = 0;
    std::size_t waiting_ = 0;  // threads waiting for a task
    bool ending_ = false;
};

}  // namespace zivo::shell
