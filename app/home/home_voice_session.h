/*
 * Turns the plain calls of the voice controls into tasks on the home model's voice session. Each
 * override asks the model for its session, starts the task and gives it to `runInBackground` with
 * a short label, so the caller gets no result back and learns of the outcome elsewhere.
 */
#pragma once

#include "app/assistant/home_model.h"
#include "app/base/background_task.h"
#include "app/home/voice_session.h"

namespace zivo::home {

// The voice controls on the home model's voice session; each runs without
// waiting, its failures end in the session's own status line.
class HomeVoiceSession final : public VoiceSession {
public:
    explicit HomeVoiceSession(assistant::HomeModel& home) : home_(home) {}

    void toggleTalk() override { runInBackground(home_.voice().toggleTalk(), QStringLiteral("talk")); }
    void enterControl() override { runInBackground(home_.voice().enterControl(), QStringLiteral("voice control on")); }
    void exitControl() override { runInBackground(home_.voice().exitControl(), QStringLiteral("voice control off")); }
    void toggleVoice(bool on, bool remember) override {
        // The middle argument is fixed to "wake"; callers choose only whether listening is on and
        // whether the choice is remembered.
        runInBackground(home_.voice().toggleVoice(on, QStringLiteral("wake"), remember), QStringLiteral("listening"));
    }
    void previewVoice() override { runInBackground(home_.voice().previewVoice(), QStringLiteral("voice preview")); }
    void setLiveConversation(bool on) override {
        runInBackground(home_.voice().setLiveConversation(on), QStringLiteral("live conversation"));
    }
    void setBargeIn(bool on) override { runInBackground(home_.voice().setBargeIn(on), QStringLiteral("barge-in")); }

private:
    // Borrowed, not owned: the model must outlive this object, as every call goes through it.
    assistant::HomeModel& home_;
};

}  // namespace zivo::home
