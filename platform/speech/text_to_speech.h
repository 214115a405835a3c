#pragma once

#include <QMap>
#include <QString>
#include <QVariantList>

#include <functional>

namespace zivo::platform {

// What a speaker hears back while it speaks, always from the event loop.
// `progress` gives the word being spoken as UTF-16 offsets into the text
// (end exclusive) and the word itself.
struct SpeechHandlers {
    std::function<void()> started;
    std::function<void(int start, int end, const QString& word)> progress;
    std::function<void()> finished;
    std::function<void()> cancelled;
    std::function<void(const QString& error)> failed;
};

// One speaker's handle on the system's text-to-speech engine: its own pitch,
// rate, volume and voice, and its own handlers. Several handles share the one
// engine of the process. A setter that the engine refuses throws.
class TextToSpeech {
public:
    virtual ~TextToSpeech() = default;

    // The engine's voices as it reports them: each a map with the texts
    // `name`, `locale`, `identifier` and, where the engine knows it, `gender`.
    virtual QVariantList voices() = 0;

    // A pitch multiplier, 0.5 to 2 (1 is the voice's own pitch).
    virtual void setPitch(double pitch) = 0;
    // 0 (slowest) to 1 (fastest); 0.5 is the voice's normal pace.
    virtual void setRate(double rate) = 0;
    // 0 (silent) to 1 (full).
    virtual void setVolume(double volume) = 0;
    // A locale such as en-US or en_GB; used while no voice is chosen.
    virtual void setLanguage(const QString& locale) = 0;
    // A voice by its `name` (and `identifier`, which wins when present).
    virtual void setVoice(const QMap<QString, QString>& voice) = 0;

    virtual void setHandlers(SpeechHandlers handlers) = 0;

    // Stops what this handle is saying (cancelled) and says the text.
    virtual void speak(const QString& text) = 0;
    virtual void stop() = 0;
};

}  // namespace zivo::platform
