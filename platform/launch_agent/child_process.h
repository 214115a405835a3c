#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zivo::platform {

// A program this process started and still answers for.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    virtual qint64 pid() const = 0;
    // Sends the terminate signal and waits up to `grace` for the program to
    // end; sends the kill signal when it has not.
    virtual QCoro::Task<void> stop(std::chrono::milliseconds grace) = 0;
    // Sends the terminate signal and lets the program go without waiting;
    // its end is still collected while this process runs.
    virtual void terminateAndRelease() = 0;
    // Calls `ended` once, from the event loop, when the program ends by
    // itself; never once `stop` or `terminateAndRelease` was called.
    virtual void whenEnded(std::function<void()> ended) = 0;
};

// Starts programs as children of this process.
class ChildLauncher {
public:
    virtual ~ChildLauncher() = default;
    // Runs `program` without arguments in `folder`, with this process's
    // environment plus `environment`; what it writes to its standard output
    // and error is appended to the file `outputLog`, or discarded when that
    // is empty. The program gets the terminate signal when this process
    // ends, however it ends. Fails with ProcessFailure when it cannot start.
    virtual std::unique_ptr<ChildProcess> start(const QString& program, const QString& folder,
                                                const std::vector<std::pair<QString, QString>>& environment,
                                                const QString& outputLog) = 0;
};

class QtChildLauncher final : public ChildLauncher {
public:
    std::unique_ptr<ChildProcess> start(const QString& program, const QString& folder,
                                        const std::vector<std::pair<QString, QString>>& environment,
                                        const QString& outputLog) override;
};

}  // namespace zivo::platform
