#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace zivo::testing {

// Runs the event loop until the condition holds or the time is up, so a
// broken test fails instead of hanging.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for the given time, for checking that nothing happens.
inline void pumpFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

}  // namespace zivo::testing
