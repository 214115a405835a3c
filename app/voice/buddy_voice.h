#pragma once

#include "app/base/listenable.h"
#include "app/settings/buddy_settings.h"
#include "app/voice/speech_mouth.h"
#include "app/voice/tts_voice.h"
#include "platform/speech/text_to_speech.h"

#include <QList>

#include <memory>
#include <optional>

namespace zivo::voice {

// The buddy's system voice: pitch, rate, volume and the choice of voice on the
// text-to-speech engine, with the mouth following what it says.
class BuddyVoice {
public:
    BuddyVoice(std::unique_ptr<platform::TextToSpeech> engine, SpeechMouth& mouth);

    // Follows the engine's speech, then applies the settings.
    void init(const BuddySettings& settings);
    // Never fails: a refusal of the engine is logged, and what was set before
    // it stays.
    void apply(const BuddySettings& settings);
    // The engine's voices, read once, sorted by locale and then name.
    QList<TtsVoice> listVoices();

    Listenable<bool>& speaking() { return speaking_; }
    platform::TextToSpeech& engine() { return *engine_; }

private:
    void ended();

    std::unique_ptr<platform::TextToSpeech> engine_;
    std::optional<QList<TtsVoice>> voices_;
    Listenable<bool> speaking_{false};
    SpeechMouth& mouth_;
};

}  // namespace zivo::voice
