/*
 * Fills the pool with sixteen tasks and counts the process's threads to see it grow, shrink back
 * and work again.
 */
#include "backend/shell/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace zivo::shell {
namespace {

using namespace std::chrono_literals;

// Linux keeps one entry per thread under /proc/self/task, so counting entries counts threads.
std::size_t threadCount() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// A burst's threads end once they are left without work, and the pool still
// serves afterwards.
TEST(WorkerPool, ThreadsLeftWithoutWorkEnd) {
    WorkerPool pool(16, 50ms);
    const std::size_t before = threadCount();
    std::atomic<bool> release = false;
    for (int i = 0; i < 16; ++i) {
        // Each task blocks until the release; if one finished early, its thread could serve the
        // next and fewer than 16 would start.
        ASSERT_TRUE(pool.tryRun([&release] {
            while (!release) std::this_thread::sleep_for(1ms);
        }));
    }
    EXPECT_GE(threadCount(), before + 16);
    release = true;
    pool.waitUntilIdle();
    // Idle means the tasks are done, not that the threads have exited, so this polls for up to 5
    // seconds.
    for (int i = 0; i < 500 && threadCount() > before; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(threadCount(), before);

    std::atomic<bool> ran = false;
    ASSERT_TRUE(pool.tryRun([&ran] { ran = true; }));
    pool.waitUntilIdle();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zivo::shell
