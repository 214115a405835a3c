#pragma once

#include "platform/launch_agent/launch_agent_control.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zivo::platform {

// A launch agent that only remembers what it was asked: "bootout",
// "bootstrap" and "kickstart", in order. Whether a service manager answers
// and whether a bootstrap succeeds are the test's to say; `onCall` hears each
// call first, so a test can start or stop a backend behind it.
class InMemoryLaunchAgent final : public LaunchAgentControl {
public:
    bool answers = true;
    bool bootstrapSucceeds = true;
    QStringList calls;
    std::function<void(const QString& call)> onCall;

    QCoro::Task<bool> instanceAnswers() override { co_return answers; }
    QCoro::Task<void> bootout() override {
        record(QStringLiteral("bootout"));
        co_return;
    }
    QCoro::Task<bool> bootstrap() override {
        record(QStringLiteral("bootstrap"));
        co_return bootstrapSucceeds;
    }
    QCoro::Task<void> kickstart() override {
        record(QStringLiteral("kickstart"));
        co_return;
    }

private:
    void record(const QString& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
};

}  // namespace zivo::platform
