#pragma once

#include "app/settings/buddy_settings.h"
#include "app/voice/tts_voice.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace zivo::voice {

// The buddy's speaking voice as the reminder services hold it.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Takes the voice settings for the lines to come; says nothing.
    virtual void apply(const BuddySettings& settings) = 0;
    // Says the text in the buddy's voice; completes when the line has been
    // spoken or cut off, and fails with the voice's reason when speaking
    // fails. `force` speaks even where the buddy would stay quiet.
    virtual QCoro::Task<void> say(QString text, bool force = false) = 0;
    // The buddy greets the user in the current voice.
    virtual QCoro::Task<void> preview() = 0;
    // The voice offers itself as the buddy's voice, in that voice.
    virtual QCoro::Task<void> previewVoice(TtsVoice voice) = 0;
    // The voices the buddy can speak with.
    virtual QCoro::Task<QList<TtsVoice>> listVoices() = 0;
};

}  // namespace zivo::voice
