#pragma once

#include "engine/encodable_value.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

class ZivoVoice;

// One reply to speak: `text` is empty for a live answer stream, which the
// backend speaks from `liveId`.
struct SpeechRequest {
    QString text;
    bool localOnly = false;
    bool privateText = false;
    std::optional<QString> voice;
    std::optional<QString> gender;
    std::optional<QString> liveId;
    bool operator==(const SpeechRequest&) const = default;
};

// The microphone and the recogniser: the listening loop. It reads and writes
// the service's shared state (generation, tapped, voiceProcessing …) and sends
// its events on the service's channel.
class VoiceEar {
public:
    virtual ~VoiceEar() = default;
    // Starts a fresh recognition when the service's flags allow it.
    virtual void listen() = 0;
    // Ends the current recognition (the service has bumped the generation).
    virtual void endRecognition() = 0;
    // Stops the engine and removes the microphone tap.
    virtual void stopAudio() = 0;
    // Stops keeping audio between recognitions and drops what was kept.
    virtual void dropGap() = 0;
    // The voice is off: the echo canceller goes too, since while the sound
    // server holds it loaded it keeps the microphone open and working.
    virtual void releaseVoiceProcessing() = 0;
    // A streamed reply began to sound: listens over it for the user talking,
    // when echo cancellation keeps the reply itself out of the microphone.
    virtual void armBargeIn() = 0;
};

// The audio of replies: streamed and whole-file cloud speech and the system voice. It calls the service's
// finishedSpeaking() when a reply that was not cancelled ends.
class VoiceReply {
public:
    virtual ~VoiceReply() = default;
    // Plays a reply the service has taken on as the one in progress.
    virtual void start(const SpeechRequest& request) = 0;
    // Speaks the text in the system voice; the reply in progress.
    virtual void speakOnMac(const QString& text) = 0;
    // Stops whatever plays at once, without finishing.
    virtual void cancel() = 0;
    // Warms up the backend's speech, at most once in 30 s.
    virtual void prewarm() = 0;
    // A streamed reply plays through the listening microphone's echo
    // canceller, so what the microphone hears is the user, not the reply.
    virtual bool sharesEngine() const = 0;
    // How loud the reply sounds now, 0 to 1; none when nothing plays or it
    // cannot be measured.
    virtual std::optional<double> outputLevel() const { return std::nullopt; }
};

// What the floating voice HUD shows; the service writes it, the view draws it.
struct VoiceHudState {
    bool enabled = true;  // the app allows the HUD
    bool active = false;  // the service wants it
    std::optional<QString> caption;
    QString transcript;
    // The wave view.
    QString status = QStringLiteral("Listening…");
    bool processing = false;
    bool speaking = false;
    bool thinking = false;
    bool flashSuccess = false;
    double flashUntil = 0;  // wall-clock seconds
};

class VoiceHudView {
public:
    virtual ~VoiceHudView() = default;
    // Redraws and shows or hides the panel after a change of `state`.
    virtual void refresh(const VoiceHudState& state) = 0;
    // The microphone's level while listening; it shows until the panel hides.
    virtual void inputLevel(double level) = 0;
    // Where each frame reads the reply's level; none when nothing plays.
    virtual void setOutputLevel(std::function<std::optional<double>()> source) = 0;
};

}  // namespace zivo::host
