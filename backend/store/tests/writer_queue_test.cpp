/*
 * Checks the writer queue by itself, without a database. Each test first takes the free turn on
 * its own thread, so that later writers have to wait for it.
 */
#include "backend/store/writer_queue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace zivo::store {
namespace {

using namespace std::chrono_literals;

// Writers get their turn in the order they came, however the threads are
// woken; SQLite's back-off lets a newcomer overtake.
TEST(WriterQueue, WritersTakeTheirTurnInTheOrderTheyCame) {
    WriterQueue queue;
    ASSERT_TRUE(queue.enter(1s));
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread> writers;
    for (int i = 0; i < 6; ++i) {
        writers.emplace_back([&, i] {
            ASSERT_TRUE(queue.enter(10s));
            {
                std::lock_guard guard(lock);
                order.push_back(i);
            }
            queue.leave();
        });
        while (queue.waiting() < static_cast<std::size_t>(i + 1)) std::this_thread::yield();
    }
    // Hands the turn to writer 0; each writer's own leave() then passes it on to the next.
    queue.leave();
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(WriterQueue, AWriterThatWaitsTooLongLeavesTheQueue) {
    WriterQueue queue;
    ASSERT_TRUE(queue.enter(1s));
    EXPECT_FALSE(queue.enter(20ms));
    EXPECT_EQ(queue.waiting(), 0u);
    queue.leave();
    // Were the timed-out writer still queued, leave() would have handed the turn to it, and this
    // call would wait in vain.
    EXPECT_TRUE(queue.enter(1s));
    queue.leave();
}

}  // namespace
}  // namespace zivo::store
