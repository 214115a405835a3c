#pragma once

#include "app/settings/buddy_settings.h"
#include "app/voice/buddy_voice.h"

namespace zivo::voice {

// The system voice as the reminder runtime prepares it at start.
class TtsSpeaker {
public:
    explicit TtsSpeaker(BuddyVoice& voice) : voice_(voice) {}

    // Never fails; a failure is logged.
    void init(const BuddySettings& settings);

    BuddyVoice& voice() { return voice_; }

private:
    BuddyVoice& voice_;
};

}  // namespace zivo::voice
