#include "platform/launch_agent/process_runner.h"

#include <QCoroProcess>
#include <QProcess>

#include <chrono>

namespace zivo::platform {

QCoro::Task<ProcessOutcome> QtProcessRunner::run(QString program, QStringList arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(program);
    process.setArguments(arguments);
    // Starting is a fork and an exec: a failed exec reports at once.
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        throw ProcessFailure("cannot start " + program.toStdString() + ": " + process.errorString().toStdString());
    }
    if (!co_await qCoro(process).waitForFinished(std::chrono::minutes(1))) {
        process.kill();
        process.waitForFinished(1000);
        throw ProcessFailure(program.toStdString() + " did not finish");
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit) throw ProcessFailure(program.toStdString() + " crashed");
    co_return ProcessOutcome{process.exitCode(), output};
}

}  // namespace zivo::platform
