#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace zivo::host {

// A one-shot timer that can be called off before it fires.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
    virtual void cancel() = 0;
};

// One-shot timers on the main thread, so tests can run the close fallback and
// the windowShown retries on a fake clock.
class Timers {
public:
    virtual ~Timers() = default;
    virtual std::shared_ptr<TimerHandle> singleShot(int ms, std::function<void()> fire) = 0;
};

class QtTimers : public Timers {
public:
    std::shared_ptr<TimerHandle> singleShot(int ms, std::function<void()> fire) override;

private:
    QObject context_;  // timers die with this object
};

}  // namespace zivo::host
