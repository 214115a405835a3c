/*
 * Builds the speaker over the cloud voice, and the dictation over the voice input, by reference,
 * so the class must declare each of them before what uses it.
 */
#include "app/voice/buddy_voice_services.h"

#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/voice/buddy_voice_gate.h"
#include "app/voice/buddy_voice_list.h"

namespace zivo::voice {

BuddyVoiceServices::BuddyVoiceServices(engine::MessengerEnd& appMessenger,
                                       std::unique_ptr<platform::SpeechRecognizer> recognizer,
                                       platform::TimerSource& timers)
    : cloud_(appMessenger, buddy::BuddyMouth::instance(), timers,
             [] { return fetchBuddyVoices(QString::fromLatin1(ZivoCloudVoice::kEndpoint)); }),
      speaker_(cloud_, BuddyVoiceGate::instance()),
      input_(std::move(recognizer), timers),
      systemDictation_(input_),
      dictation_(systemDictation_, BuddyVoiceGate::instance()) {
    shareCloudVoice(&cloud_);
}

BuddyVoiceServices::~BuddyVoiceServices() {
    // This body runs before the members are destroyed, so the shared pointer is cleared while
    // cloud_ still exists.
    shareCloudVoice(nullptr);
}

}  // namespace zivo::voice
