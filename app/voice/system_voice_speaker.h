#pragma once

#include "app/voice/buddy_voice.h"
#include "app/voice/speaker.h"

namespace zivo::voice {

// The buddy's speaker on the system voice, until the cloud voice lands: the
// settings go straight to that voice.
class SystemVoiceSpeaker final : public Speaker {
public:
    explicit SystemVoiceSpeaker(BuddyVoice& voice) : voice_(voice) {}

    void apply(const BuddySettings& settings) override { voice_.apply(settings); }
    QCoro::Task<void> say(QString text, bool) override { return voice_.say(std::move(text)); }

private:
    BuddyVoice& voice_;
};

}  // namespace zivo::voice
