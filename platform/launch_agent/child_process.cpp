#include "platform/launch_agent/child_process.h"

#include "platform/launch_agent/process_runner.h"

#include <QCoroProcess>
#include <QPointer>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace zivo::platform {

namespace {

class QtChildProcess final : public ChildProcess {
public:
    explicit QtChildProcess(QProcess* process) : process_(process), pid_(process->processId()) {
        // Queued: the one told may drop this child at once.
        QObject::connect(
            process, &QProcess::finished, process, [ended = ended_] { tell(*ended); }, Qt::QueuedConnection);
    }
    ~QtChildProcess() override {
        // Never left behind unsignalled: QProcess would kill it and wait.
        if (process_) terminateAndRelease();
    }

    qint64 pid() const override { return pid_; }

    QCoro::Task<void> stop(std::chrono::milliseconds grace) override {
        *ended_ = nullptr;
        QPointer<QProcess> process = process_.release();
        if (!process) co_return;
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!co_await qCoro(process.data()).waitForFinished(grace) && process) {
                process->kill();
                co_await qCoro(process.data()).waitForFinished(std::chrono::seconds(1));
            }
        }
        if (process) process->deleteLater();
    }

    void terminateAndRelease() override {
        *ended_ = nullptr;
        QProcess* process = process_.release();
        if (!process) return;
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
            return;
        }
        // SIGTERM directly: the process object must not wait or kill, and it
        // stays alive (owning nothing) until the child's end is collected.
        ::kill(pid_t(pid_), SIGTERM);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }

    void whenEnded(std::function<void()> ended) override {
        *ended_ = std::move(ended);
        // Ended before anyone asked: the end was already told to nobody.
        if (process_ && process_->state() == QProcess::NotRunning) {
            QMetaObject::invokeMethod(
                process_.get(), [ended = ended_] { tell(*ended); }, Qt::QueuedConnection);
        }
    }

private:
    static void tell(std::function<void()>& ended) {
        if (ended) std::exchange(ended, nullptr)();
    }

    std::unique_ptr<QProcess> process_;
    qint64 pid_;
    // Shared with the queued calls, which may outlive this object.
    std::shared_ptr<std::function<void()>> ended_ = std::make_shared<std::function<void()>>();
};

}  // namespace

std::unique_ptr<ChildProcess> QtChildLauncher::start(const QString& program, const QString& folder,
                                                     const std::vector<std::pair<QString, QString>>& environment,
                                                     const QString& outputLog) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) env.insert(name, value);
    process->setProcessEnvironment(env);
    process->setProgram(program);
    process->setWorkingDirectory(folder);
    process->setStandardInputFile(QProcess::nullDevice());
    // Both streams opened for appending: each line lands whole at the end,
    // after whatever the user service or an earlier child wrote there.
    const QString output = outputLog.isEmpty() ? QProcess::nullDevice() : outputLog;
    process->setStandardOutputFile(output, QIODevice::Append);
    process->setStandardErrorFile(output, QIODevice::Append);
    // The child ends with this process however it ends, a crash, the kill
    // signal or the display connection breaking included. The kernel sends
    // the signal when the thread that started the child ends, which for the
    // main thread is the process's end. A parent gone before the signal was
    // set would never send it: the child then leaves at once.
    process->setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
    });
    process->start();
    if (!process->waitForStarted(10000)) {
        throw ProcessFailure("cannot start " + program.toStdString() + ": " + process->errorString().toStdString());
    }
    return std::make_unique<QtChildProcess>(process.release());
}

}  // namespace zivo::platform
