#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zivo::platform {

// What a finished program left: its exit code and its output (standard
// output and standard error together) as text.
struct ProcessOutcome {
    int exitCode = 0;
    QString output;
};

// A program that could not be started or did not end in time.
class ProcessFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs an outside program by its absolute path, without a shell, and waits
// for it to end; fails with ProcessFailure when it cannot.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessOutcome> run(QString program, QStringList arguments) = 0;
};

// Programs as child processes of this one; a program still running after a
// minute is killed and counts as failed.
class QtProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessOutcome> run(QString program, QStringList arguments) override;
};

}  // namespace zivo::platform
