/*
 * Runs one-shot callbacks on Qt's timers, each of which can be called off through a flag shared by
 * its handle and the waiting callback.
 */
#include "runner/timers.h"

#include <QTimer>

namespace zivo::host {

namespace {
class CancelFlag : public TimerHandle {
public:
    void cancel() override { *cancelled = true; }
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};
}  // namespace

std::shared_ptr<TimerHandle> QtTimers::singleShot(int ms, std::function<void()> fire)
{
    auto handle = std::make_shared<CancelFlag>();
    // The callback keeps the flag, not the handle, so dropping the handle does not cancel the
    // timer. A cancelled one still expires but calls nothing.
    QTimer::singleShot(ms, &context_, [cancelled = handle->cancelled, fire = std::move(fire)] {
        if (!*cancelled) {
            fire();
        }
    });
    return handle;
}

}  // namespace zivo::host
