#pragma once

#include "engine/method_channel.h"
#include "host/panels/desktop_system.h"
#include "host/services/voice/listening_control.h"
#include "host/services/voice/speech_output.h"
#include "host/services/voice/voice_methods.h"
#include "host/services/voice/voice_parts.h"
#include "host/services/voice/voice_state.h"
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

    // What the voice remembers, for the status menu, the reply and tests to
    // read; it changes only through the intents below.
    const VoiceState& state() const { return state_; }
    // Called after each change the status menu shows.
    void setOnStateChange(std::function<void()> handler) { onStateChange_ = std::move(handler); }
    const std::function<void()>& onStateChange() const { return onStateChange_; }

    engine::MethodChannel& channel() { return *channel_; }

    // `emit`, the status event (named apart from Qt's keyword): updates the
    // HUD, tells the app and the status menu.
    void emitStatus(const QString& text);
    // Sends one event to the app; its answer is ignored.
    void send(const char* event, const engine::EncodableValue& args = {});
    // One line of the latency log.
    void log(const QString& line);
    // The name of the app in front; none when it has none or it is this program.
    std::optional<QString> frontmostAppName() const;
    // The built-in listening loop, when the service made it.
    ListeningLoop* listeningLoop() { return loop_.get(); }
    const platform::Clock& clock() const { return *parts_.clock; }
    platform::TimerSource& timers() { return *parts_.timers; }

    // Listening.
    void setEnabled(bool on);
    // Starts "wake", "talk" or "control" listening afresh, the wake
    // presentation over and no reply awaited.
    void enterMode(const QString& mode);
    // An utterance went to the app: the wake presentation stays until it answers.
    void awaitReply();
    void stopAwaitingReply();
    void setHeld(bool held);
    void setBargeInEnabled(bool enabled);
    // The recognition in progress is no longer heeded.
    void endRecognition();
    // Stops the microphone and drops the recognition.
    void stopAudio();
    // The voice is off: the echo canceller is let go.
    void releaseVoiceProcessing();
    void listen();
    // Listens again after a reply, its last words heard as echo for a moment.
    void listenAfterReply(const QString& spoken);
    // The echo the next recognition cuts, once.
    QString takeEchoTail();
    // A streamed reply began to sound: barge-in listens over it when it may.
    void armBargeIn();
    // The ear's barge-in recognition starts over a reply, or stops listening over it.
    void beginBargeRecognition();
    void endBargeRecognition();
    // What the ear reports of the microphone and recogniser.
    void setTapped(bool tapped);
    void setVoiceProcessing(bool on);
    void setRecognitionOnDevice(bool onDevice);
    void setLastTranscript(const QString& text);
    QString takeLastTranscript();
    // The words heard so far, on the HUD and to the app.
    void showTranscript(const QString& text);
    void clearHudTranscript();
    // The microphone's level for the HUD's waves.
    void hudInputLevel(double level);

    // Speech.
    // The reply in progress stops at once; callers say what follows.
    void cancelPlayback();
    // A reply ended: the next waiting one starts, or listening resumes.
    void finishedSpeaking();
    void speakText(SpeechRequest request);
    // The reply in progress plays through the listening microphone's echo canceller.
    bool replySharesEngine() const;
    // `request` becomes the reply in progress.
    void replyBegins(const SpeechRequest& request);
    // The reply in progress and the one waiting are dropped.
    void replyCancelled();
    // The reply in progress played to its end.
    void replyEnded();
    // `request` waits for the reply in progress.
    void queueSpeech(SpeechRequest request);
    std::optional<SpeechRequest> takePendingSpeech();
    // What a live reply says, for echo and barge-in.
    void setSpokenText(const QString& text);
    void chooseVoice(const QString& choice, const QString& gender, const std::optional<QString>& endpoint);
    // Where the backend's speech is asked for.
    void setEndpoint(const QString& endpoint);
    void setBuddyAlignment(std::optional<engine::EncodableValue> alignment);
    // The chime's flash on the HUD; on success the status icon's tick too.
    void showOutcome(bool success);

    // The HUD.
    void showWakeHUD();
    void dismissWakeHUD(double after);
    // Stops the timer that ends the wake presentation.
    void stopWakeTimer();
    // The wake presentation shows, or ends.
    void presentAwake();
    void presentAsleep();
    void allowHud(bool allowed);
    void captionHud(std::optional<QString> caption);
    void refreshHud();

    // The status menu.
    void setMemoryState(const QString& state);

private:
    // The HUD shows `status` for the listening state.
    void presentStatus(const QString& status);
    void stateChanged();

    VoiceParts parts_;
    VoiceState state_;
    std::function<void()> onStateChange_;
    platform::Scheduler scheduler_;
    std::unique_ptr<engine::MethodChannel> channel_;
    std::unique_ptr<ListeningLoop> loop_;
    ListeningControl listening_;
    SpeechOutput speech_;
    WakeHud wakeHud_;
    VoiceMethods methods_;
};

}  // namespace zivo::host
