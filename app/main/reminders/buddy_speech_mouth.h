#pragma once

#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/voice/speech_mouth.h"

namespace zivo::reminders {

// The system voice drives the buddy's one shared mouth through this.
class BuddySpeechMouth final : public voice::SpeechMouth {
public:
    explicit BuddySpeechMouth(buddy::BuddyMouth& mouth) : mouth_(mouth) {}

    void stop() override { mouth_.stop(); }
    void syncToChar(int offset) override { mouth_.syncToChar(offset); }

private:
    buddy::BuddyMouth& mouth_;
};

}  // namespace zivo::reminders
