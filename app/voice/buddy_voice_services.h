#pragma once

#include "app/voice/held_dictation.h"
#include "app/voice/speech_dictation.h"
#include "app/voice/voice_input.h"
#include "app/voice/zivo_buddy_speaker.h"
#include "app/voice/zivo_cloud_voice.h"
#include "engine/binary_messenger.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/timers/one_shot_timer.h"

#include <memory>

namespace zivo::voice {

// The buddy's voice as the app hands it out, made once: the cloud voice the
// host speaks (shared app-wide while this lives), the reminders' speaker over
// it, and the dictation that holds the host's microphone. Both the speaker
// and the dictation hold the one microphone gate.
class BuddyVoiceServices {
public:
    BuddyVoiceServices(engine::MessengerEnd& appMessenger, std::unique_ptr<platform::SpeechRecognizer> recognizer,
                       platform::TimerSource& timers);
    ~BuddyVoiceServices();
    BuddyVoiceServices(const BuddyVoiceServices&) = delete;
    BuddyVoiceServices& operator=(const BuddyVoiceServices&) = delete;

    ZivoBuddySpeaker& speaker() { return speaker_; }
    HeldDictation& dictation() { return dictation_; }

private:
    ZivoCloudVoice cloud_;
    ZivoBuddySpeaker speaker_;
    VoiceInput input_;
    SpeechDictation systemDictation_;
    HeldDictation dictation_;
};

}  // namespace zivo::voice
