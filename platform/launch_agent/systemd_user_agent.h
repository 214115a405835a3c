/*
 * Carries out each step of the agent by running one or more systemctl commands through the runner
 * it is given.
 */
#pragma once

#include "platform/launch_agent/launch_agent_control.h"
#include "platform/launch_agent/process_runner.h"

#include <QString>

#include <memory>

namespace zivo::platform {

// The agent as a systemd user service, through `systemctl --user`.
class SystemdUserAgent final : public LaunchAgentControl {
public:
    static constexpr const char* kSystemctl = "/usr/bin/systemctl";

    SystemdUserAgent(std::shared_ptr<ProcessRunner> runner, QString unitName);

    QCoro::Task<bool> instanceAnswers() override;
    QCoro::Task<void> bootout() override;
    QCoro::Task<bool> bootstrap() override;
    QCoro::Task<void> kickstart() override;

private:
    // Puts `--user` before the arguments; a non-zero exit code comes back in the outcome, not as
    // an exception.
    QCoro::Task<ProcessOutcome> systemctl(QStringList arguments);

    std::shared_ptr<ProcessRunner> runner_;
    QString unitName_;
};

}  // namespace zivo::platform
