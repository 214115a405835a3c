/*
 * Lends a paint callback to one global pool thread; the blocking wait is what lets the task
 * capture the caller's locals by reference.
 */
#include "app/buddy/sprite/pool_thread_paint.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace zivo::buddy {

void paintOnPoolThread(const std::function<void()>& paint) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    if (pool.contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    const bool started = pool.tryStart([&paint, &done] {
        paint();
        done.release();
    });
    if (!started) {
        paint();
        return;
    }
    done.acquire();
}

}  // namespace zivo::buddy
