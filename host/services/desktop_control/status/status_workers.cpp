/*
 * Runs work on a private thread pool and brings answers back through the event loop of the thread
 * that made the object.
 */
#include "host/services/desktop_control/status/status_workers.h"

#include <QMetaObject>

namespace zivo::host::desktop_control {

ThreadPoolStatusWorkers::ThreadPoolStatusWorkers() {
    pool_.setMaxThreadCount(4);
}

ThreadPoolStatusWorkers::~ThreadPoolStatusWorkers() {
    // Waits while `mainContext_` still exists, since running work may post to it; members are
    // destroyed only after this body.
    pool_.waitForDone();
}

void ThreadPoolStatusWorkers::offMain(std::function<void()> work) {
    pool_.start(std::move(work));
}

void ThreadPoolStatusWorkers::onMain(std::function<void()> work) {
    // Queued even when called on the main thread, so the work never runs inside the caller.
    QMetaObject::invokeMethod(&mainContext_, std::move(work), Qt::QueuedConnection);
}

}  // namespace zivo::host::desktop_control
