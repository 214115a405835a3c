/*
 * Each call of run is one child process, held in the coroutine's own frame and gone with it. The
 * wait for the start blocks the thread, while the wait for the end suspends the coroutine and lets
 * the event loop go on.
 */
#include "platform/launch_agent/process_runner.h"

#include <QCoroProcess>
#include <QProcess>

#include <chrono>

namespace zivo::platform {

QCoro::Task<ProcessOutcome> QtProcessRunner::run(ProcessRequest request) {
    const QString program = request.program;
    QProcess process;
    if (request.input.isEmpty()) process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(program);
    process.setArguments(request.arguments);
    // Starting is a fork and an exec: a failed exec reports at once.
    process.start(request.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    if (!process.waitForStarted(10000)) {
        throw ProcessFailure("cannot start " + program.toStdString() + ": " + process.errorString().toStdString());
    }
    if (!request.input.isEmpty()) {
        process.write(request.input);
        process.closeWriteChannel();
    }
    if (!co_await qCoro(process).waitForFinished(request.timeout)) {
        // Collects the killed child, waiting a second at most, before the throw destroys
        // `process`.
        process.kill();
        process.waitForFinished(1000);
        throw ProcessTimedOut(program.toStdString() + " did not finish");
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    // A non-zero exit code is no failure here: `exit 3` comes back as exitCode 3.
    if (process.exitStatus() != QProcess::NormalExit) throw ProcessCrashed(program.toStdString() + " crashed");
    co_return ProcessOutcome{process.exitCode(), output, errorOutput};
}

}  // namespace zivo::platform
