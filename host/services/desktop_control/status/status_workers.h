#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace zivo::host::desktop_control {

// Where status work runs: blocking reads off the main thread, answers back
// on it.
class StatusWorkers {
public:
    virtual ~StatusWorkers() = default;
    virtual void offMain(std::function<void()> work) = 0;
    // Safe to call from any thread.
    virtual void onMain(std::function<void()> work) = 0;
};

// A pool of its own, so a slow network read never holds up other work;
// destroying it waits for the work running and drops answers not yet
// delivered. Made on the main thread.
class ThreadPoolStatusWorkers final : public StatusWorkers {
public:
    ThreadPoolStatusWorkers();
    ~ThreadPoolStatusWorkers() override;
    void offMain(std::function<void()> work) override;
    void onMain(std::function<void()> work) override;

private:
    QThreadPool pool_;
    QObject mainContext_;
};

}  // namespace zivo::host::desktop_control
