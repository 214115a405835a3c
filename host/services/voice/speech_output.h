#pragma once

#include "engine/method_channel.h"
#include "host/services/voice/voice_parts.h"
#include "platform/timers/scheduler.h"

#include <functional>
#include <memory>

namespace zivo::host {

class ZivoVoice;
struct VoiceParts;

// Speech output: the replies the app asks to be said, one at a time with the
// next one waiting, the greeting, the chime, the chosen voice and the text a
// live reply says. The state itself lives in the service.
class SpeechOutput {
public:
    using Result = std::unique_ptr<engine::MethodResult>;

    SpeechOutput(ZivoVoice& voice, VoiceParts& parts, platform::Scheduler& scheduler);
    SpeechOutput(const SpeechOutput&) = delete;
    SpeechOutput& operator=(const SpeechOutput&) = delete;

    // The reply in progress stops at once; callers say what follows.
    void cancelPlayback();
    // A reply ended: the next waiting one starts, or listening resumes.
    void finishedSpeaking();
    void speakText(SpeechRequest request);
    // The reply in progress plays through the listening microphone's echo canceller.
    bool replySharesEngine() const;

    // The channel's methods, rows of the voice's method table.
    void speak(const engine::EncodableValue& args, Result result);
    void stopSpeaking(const engine::EncodableValue& args, Result result);
    void speakLive(const engine::EncodableValue& args, Result result);
    void liveSpeechText(const engine::EncodableValue& args, Result result);
    void chime(const engine::EncodableValue& args, Result result);
    void setVoice(const engine::EncodableValue& args, Result result);
    void preview(const engine::EncodableValue& args, Result result);

private:
    void speakGreeting();
    // The reply's first steps, once no other reply is in progress.
    void beginSpeech(const SpeechRequest& request);
    // Hands the reply to its audio; without any, it ends on the next turn.
    void play(const std::function<void(VoiceReply&)>& start);

    ZivoVoice& voice_;
    VoiceParts& parts_;
    platform::Scheduler& scheduler_;
};

}  // namespace zivo::host
