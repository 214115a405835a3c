#pragma once

#include "app/voice/buddy_voice_gate.h"
#include "app/voice/speaker.h"
#include "app/voice/zivo_cloud_voice.h"

namespace zivo::voice {

// The reminders' speaker in the buddy's cloud voice: it holds the host's
// microphone while a line is spoken, and says nothing while muted.
class ZivoBuddySpeaker final : public Speaker {
public:
    ZivoBuddySpeaker(ZivoCloudVoice& cloud, BuddyVoiceGate& gate) : cloud_(cloud), gate_(gate) {}

    void apply(const BuddySettings& settings) override { cloud_.apply(settings); }
    QCoro::Task<void> say(QString text, bool force = false) override;
    QCoro::Task<void> stop() { return cloud_.stop(); }
    // The previews speak even while muted.
    QCoro::Task<void> preview() override;
    QCoro::Task<void> previewVoice(TtsVoice voice) override;
    QCoro::Task<QList<TtsVoice>> listVoices() override { return cloud_.listVoices(); }

private:
    ZivoCloudVoice& cloud_;
    BuddyVoiceGate& gate_;
};

}  // namespace zivo::voice
