#pragma once

#include "app/base/async_latch.h"
#include "app/base/listenable.h"
#include "app/settings/buddy_settings.h"
#include "app/voice/speech_mouth.h"
#include "app/voice/tts_voice.h"
#include "platform/speech/text_to_speech.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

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
    // Says the text, cutting off a line still being said; completes when the
    // engine reports the line's end, and throws std::runtime_error with the
    // engine's reason when it reports a failure.
    QCoro::Task<void> say(QString text);

    Listenable<bool>& speaking() { return speaking_; }
    platform::TextToSpeech& engine() { return *engine_; }

private:
    struct Line {
        AsyncLatch ended;
        std::optional<QString> error;
    };

    void ended(std::optional<QString> error = std::nullopt);

    std::unique_ptr<platform::TextToSpeech> engine_;
    std::optional<QList<TtsVoice>> voices_;
    Listenable<bool> speaking_{false};
    SpeechMouth& mouth_;
    std::shared_ptr<Line> line_;  // the line being said
    int cutOffReports_ = 0;       // ends still to come of lines cut off
};

}  // namespace zivo::voice
