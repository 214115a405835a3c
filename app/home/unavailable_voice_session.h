#pragma once

#include "app/home/voice_session.h"

#include <functional>

#include <QString>

namespace zivo::home {

// The voice session until the host listens: every control says so once
// pressed, and nothing changes.
class UnavailableVoiceSession final : public VoiceSession {
public:
    explicit UnavailableVoiceSession(std::function<void(const QString&)> notify) : notify_(std::move(notify)) {}

    void toggleTalk() override { say(); }
    void enterControl() override { say(); }
    void exitControl() override { say(); }
    void toggleVoice(bool) override { say(); }
    void previewVoice() override { say(); }
    void setLiveConversation(bool) override { say(); }
    void setBargeIn(bool) override { say(); }

private:
    void say() { notify_(QStringLiteral("Listening isn’t available on this computer yet.")); }
    std::function<void(const QString&)> notify_;
};

}  // namespace zivo::home
