/*
 * Checks which thread paintOnPoolThread() runs its callback on, and that it returns only when the
 * callback has finished. The cases are a caller outside the pool, a caller already on a pool
 * thread, and a pool with no free thread. All of them use the global pool.
 */
#include "app/buddy/sprite/pool_thread_paint.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace zivo::buddy {
namespace {

QThreadPool& pool() {
    return *QThreadPool::globalInstance();
}

struct Ran {
    QThread* thread = nullptr;
    bool onPool = false;
};

// The callback writes into a local by reference, so the result is complete only if the call blocks
// until the paint ends.
Ran paintRecordingItsThread() {
    Ran ran;
    paintOnPoolThread([&ran] {
        // Slow enough that returning before the paint ends would show.
        QThread::msleep(20);
        ran.thread = QThread::currentThread();
        ran.onPool = pool().contains(ran.thread);
    });
    return ran;
}

TEST(PoolThreadPaint, RunsOnAPoolThreadAndReturnsWhenItIsDone) {
    const Ran ran = paintRecordingItsThread();
    ASSERT_NE(ran.thread, nullptr);
    EXPECT_NE(ran.thread, QThread::currentThread());
    EXPECT_TRUE(ran.onPool);
}

TEST(PoolThreadPaint, StaysOnThePoolThreadItIsCalledOn) {
    QThread* caller = nullptr;
    Ran ran;
    QSemaphore done;
    pool().start([&] {
        caller = QThread::currentThread();
        ran = paintRecordingItsThread();
        done.release();
    });
    done.acquire();
    EXPECT_EQ(ran.thread, caller);
}

TEST(PoolThreadPaint, RunsOnTheCallerWhileNoPoolThreadIsFree) {
    const int threads = pool().maxThreadCount();
    pool().setMaxThreadCount(1);
    QSemaphore busy;
    QSemaphore release;
    pool().start([&] {
        busy.release();
        release.acquire();
    });
    // Waits until the blocker really occupies the only pool thread.
    busy.acquire();
    const Ran ran = paintRecordingItsThread();
    // The blocker has to be let go before waitForDone(), which would otherwise never return. The
    // old thread limit is then restored, as the pool is shared.
    release.release();
    pool().waitForDone();
    pool().setMaxThreadCount(threads);
    EXPECT_EQ(ran.thread, QThread::currentThread());
}

}  // namespace
}  // namespace zivo::buddy
