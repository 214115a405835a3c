#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <QByteArray>

#include <chrono>
#include <stdexcept>

namespace zivo::platform {

// A program to run: its absolute path, its arguments, what it reads on
// standard input (nothing more: the input ends there) and how long it may run.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QByteArray input;
    std::chrono::milliseconds timeout = std::chrono::minutes(1);
};

// What a finished program left: its exit code, its standard output and its
// standard error as text.
struct ProcessOutcome {
    int exitCode = 0;
    QString output;
    QString errorOutput;
};

// A program that could not be started or did not end in time.
class ProcessFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A program still running at its time-out, and killed then.
class ProcessTimedOut : public ProcessFailure {
public:
    using ProcessFailure::ProcessFailure;
};

// A program that ended by a signal of its own.
class ProcessCrashed : public ProcessFailure {
public:
    using ProcessFailure::ProcessFailure;
};

// Runs an outside program by its absolute path, without a shell, and waits
// for it to end; fails with ProcessFailure when it cannot start, crashes or
// is still running at its time-out.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessOutcome> run(ProcessRequest request) = 0;
};

// Programs as child processes of this one; one still running at its time-out
// is killed.
class QtProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessOutcome> run(ProcessRequest request) override;
};

}  // namespace zivo::platform
