#pragma once

namespace zivo::home {

// What the header's voice controls and the voice room ask of the voice
// session (talking, voice control, hands-free listening and its options).
class VoiceSession {
public:
    virtual ~VoiceSession() = default;
    virtual void toggleTalk() = 0;
    virtual void enterControl() = 0;
    virtual void exitControl() = 0;
    // Listening in wake mode on or off; `remember` stores it as the
    // hands-free preference.
    virtual void toggleVoice(bool on, bool remember) = 0;
    virtual void previewVoice() = 0;
    virtual void setLiveConversation(bool on) = 0;
    virtual void setBargeIn(bool on) = 0;
};

}  // namespace zivo::home
