#pragma once

#include "engine/method_channel.h"
#include "host/panels/desktop_system.h"
#include "host/services/voice/listening_control.h"
#include "host/services/voice/speech_output.h"
#include "host/services/voice/voice_methods.h"
#include "host/services/voice/voice_parts.h"
#include "host/services/voice/wake_hud.h"
#include "platform/recognition/audio_input.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/speech/pcm_player.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// What the voice service reaches outside itself, so tests can swap each part.
// The reply, HUD view and chime may be missing: a reply then ends at once and
// nothing is drawn or heard.
struct VoiceParts {
    platform::Clock* clock = nullptr;
    platform::TimerSource* timers = nullptr;
    // The app in front, and this program's own process.
    panels::AppWatcher* apps = nullptr;
    std::int64_t ownPid = 0;
    // The ear; when missing, the service's own listening loop over the
    // microphone and recogniser below (either may be missing too).
    VoiceEar* ear = nullptr;
    platform::AudioInput* microphone = nullptr;
    platform::SpeechRecognizer* recognizer = nullptr;
    VoiceReply* reply = nullptr;
    VoiceHudView* hud = nullptr;
    // Plays the chime's tones.
    platform::PcmPlayer* chime = nullptr;
    // One line of the latency log.
    std::function<void(const QString&)> log;
};

// The host's voice service behind `zivo/voice`: one long-lived object owning
// the voice state that the listening loop, reply speech, HUD and status menu
// share. Every call is answered at once on the main thread,
// never with an error. Its jobs are parts of their own: the method table
// (`VoiceMethods`), listening control (`ListeningControl`), speech output
// (`SpeechOutput`) and the wake HUD (`WakeHud`); the service is their face
// to the listening loop, the reply and the status menu.
class ListeningLoop;

class ZivoVoice {
public:
    ZivoVoice(engine::MessengerEnd& messenger, VoiceParts parts);
    ~ZivoVoice();
    ZivoVoice(const ZivoVoice&) = delete;
    ZivoVoice& operator=(const ZivoVoice&) = delete;

    // The state, read by the status menu and shared by the voice's parts.
    bool enabled = false;
    QString mode = QStringLiteral("wake");  // "wake", "talk" or "control"
    bool conversation = false;              // the last start chose "talk" or "control"
    bool waitingForReply = false;
    bool held = false;
    bool responding = false;  // a reply is playing
    int generation = 0;       // recognition generation
    int playbackGeneration = 0;
    bool tapped = false;
    bool voiceProcessing = false;
    bool recognitionOnDevice = false;
    bool bargeInEnabled = true;
    bool bargeArmed = false;
    QString choice = QStringLiteral("buddy_george");
    QString choiceGender = QStringLiteral("male");
    QString endpoint = QStringLiteral("http://127.0.0.1:8766");
    std::optional<SpeechRequest> pendingSpeech;
    std::optional<QString> speechVoice;
    std::optional<QString> speechGender;
    std::optional<engine::EncodableValue> buddyAlignment;
    QString spokenText = QStringLiteral("Hi! Hope you're having a lovely day.");
    QString lastTranscript;
    QString echoTail;
    QString memoryState = QStringLiteral("off");
    double succeededUntil = 0;  // uptime until which the status icon shows success
    struct WakePresentation {
        bool awake = false;
    } wakePresentation;
    VoiceHudState hud;
    std::function<void()> onStateChange;

    engine::MethodChannel& channel() { return *channel_; }

    // `emit`, the status event (named apart from Qt's keyword): updates the
    // HUD, tells the app and the status menu.
    void emitStatus(const QString& text);
    // Sends one event to the app; its answer is ignored.
    void send(const char* event, const engine::EncodableValue& args = {});
    void endRecognition();
    void stopAudio();
    void listen();
    // The reply in progress stops at once; callers say what follows.
    void cancelPlayback();
    // A reply ended: the next waiting one starts, or listening resumes.
    void finishedSpeaking();
    void speakText(SpeechRequest request);
    void showWakeHUD();
    void dismissWakeHUD(double after);
    // Stops the timer that ends the wake presentation.
    void stopWakeTimer();
    void setEnabled(bool on);
    void refreshHud();
    // The microphone's level for the HUD's waves.
    void hudInputLevel(double level);
    // One line of the latency log.
    void log(const QString& line);
    // The name of the app in front; none when it has none or it is this program.
    std::optional<QString> frontmostAppName() const;
    // A streamed reply began to sound: barge-in listens over it when it may.
    void armBargeIn();
    // The reply in progress plays through the listening microphone's echo canceller.
    bool replySharesEngine() const;
    // The built-in listening loop, when the service made it.
    ListeningLoop* listeningLoop() { return loop_.get(); }
    const platform::Clock& clock() const { return *parts_.clock; }
    platform::TimerSource& timers() { return *parts_.timers; }

private:
    VoiceParts parts_;
    platform::Scheduler scheduler_;
    std::unique_ptr<engine::MethodChannel> channel_;
    std::unique_ptr<ListeningLoop> loop_;
    ListeningControl listening_;
    SpeechOutput speech_;
    WakeHud wakeHud_;
    VoiceMethods methods_;
};

}  // namespace zivo::host
