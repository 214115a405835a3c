#include "platform/launch_agent/systemd_user_agent.h"

namespace zivo::platform {

namespace {

// Braced lists of strings cannot be arguments inside these coroutines (the
// compiler rejects the temporary array), hence the << chains below.

// Only a manager that answered names one of its states; without one
// systemctl says "offline" or why it could not connect.
bool isManagerState(const QString& text) {
    for (const char* state : {"initializing", "starting", "running", "degraded", "maintenance", "stopping"}) {
        if (text == QLatin1String(state)) return true;
    }
    return false;
}

}  // namespace

SystemdUserAgent::SystemdUserAgent(std::shared_ptr<ProcessRunner> runner, QString unitName)
    : runner_(std::move(runner)), unitName_(std::move(unitName)) {}

QCoro::Task<ProcessOutcome> SystemdUserAgent::systemctl(QStringList arguments) {
    arguments.prepend(QStringLiteral("--user"));
    ProcessRequest request;
    request.program = QString::fromLatin1(kSystemctl);
    request.arguments = arguments;
    co_return co_await runner_->run(request);
}

QCoro::Task<bool> SystemdUserAgent::instanceAnswers() {
    try {
        const ProcessOutcome outcome = co_await systemctl(QStringList() << QStringLiteral("is-system-running"));
        co_return isManagerState(outcome.output.trimmed().section(u'\n', -1).trimmed());
    } catch (const ProcessFailure&) {
        co_return false;
    }
}

QCoro::Task<void> SystemdUserAgent::bootout() {
    co_await systemctl(QStringList() << QStringLiteral("disable") << QStringLiteral("--now") << unitName_);
}

QCoro::Task<bool> SystemdUserAgent::bootstrap() {
    co_await systemctl(QStringList() << QStringLiteral("daemon-reload"));
    const ProcessOutcome enabled =
        co_await systemctl(QStringList() << QStringLiteral("enable") << QStringLiteral("--now") << unitName_);
    co_return enabled.exitCode == 0;
}

QCoro::Task<void> SystemdUserAgent::kickstart() {
    co_await systemctl(QStringList() << QStringLiteral("restart") << unitName_);
}

}  // namespace zivo::platform
