#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace zivo::supervision {

// The clock the helper's waits run on. Its time passes `timeScale` times as
// fast as real time, so tests can wait through the long limits quickly.
class WaitClock {
public:
    using Duration = std::chrono::milliseconds;

    explicit WaitClock(double timeScale = 1.0);

    Duration now() const;
    QCoro::Task<void> sleep(Duration duration) const;

private:
    double timeScale_;
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace zivo::supervision
