#pragma once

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
// work at once instead of queueing it behind long tasks.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t maxWorkers);
    // Waits for the running tasks, then ends every thread.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on a free thread; false when all `maxWorkers` are busy.
    bool tryRun(std::function<void()> task);
    // Blocks until no task is running.
    void waitUntilIdle();

private:
    void work();

    const std::size_t maxWorkers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t busy_ = 0;
    std::size_t waiting_ = 0;  // threads waiting for a task
    bool ending_ = false;
};

}  // namespace zivo::shell
