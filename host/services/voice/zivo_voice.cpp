/*
 * Keeps the voice state in one object and applies each change to it through a small method, so the
 * helpers and the ear act on the same flags. Calls from the app arrive at the channel and go to
 * the method table; what the helpers do comes back here as state changes, HUD refreshes and events
 * to the app. The audio work itself goes to the ear in parts_, and speech and HUD calls are passed
 * on to their helpers. Two counters, generation and playbackGeneration, rise whenever a
 * recognition or a reply is replaced. Many setters change state silently, so a status must be
 * emitted afterwards for the app and the menu to learn of it.
 */
#include "host/services/voice/zivo_voice.h"

#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/listening_loop.h"

#include <QLoggingCategory>

#include <utility>

namespace zivo::host {

namespace {

Q_LOGGING_CATEGORY(zivoVoiceLatency, "zivo.host.voice.latency")

namespace event = channels::voice::app_method;
namespace payload = channels::voice;
using engine::EncodableValue;

}  // namespace

// Members are built in the order the header declares them: parts_ comes first because the
// scheduler and the helpers are made from it, and methods_ last because it takes the three
// helpers. The timers are dereferenced here, so they must not be null.
ZivoVoice::ZivoVoice(engine::MessengerEnd& messenger, VoiceParts parts)
    : parts_(std::move(parts)),
      scheduler_(*parts_.timers),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::voice::kName))),
      listening_(*this, parts_, scheduler_),
      speech_(*this, parts_, scheduler_),
      wakeHud_(*this, parts_, scheduler_),
      methods_(*this, listening_, speech_, wakeHud_) {
    // A supplied ear is borrowed and leaves loop_ empty, so listeningLoop() then returns null.
    // Otherwise loop_ owns the ear and parts_.ear merely points at it.
    if (!parts_.ear) {
        loop_ = std::make_unique<ListeningLoop>(*this, parts_.microphone, parts_.recognizer);
        parts_.ear = loop_.get();
    }
    // The channel goes with the service, so no call reaches it once it is gone.
    channel_->setMethodCallHandler(
        [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            methods_.dispatch(call, std::move(result));
        });
}

ZivoVoice::~ZivoVoice() {
    // The handler captures this, so it is removed before anything is torn down.
    channel_->setMethodCallHandler(nullptr);
    // The loop was given this service. Member order would destroy it after the helpers, so it is
    // dropped here while they still exist.
    loop_.reset();
}

// The status and the HUD.

void ZivoVoice::emitStatus(const QString& text) {
    // Switching off also ends the wake presentation. This comes before presentStatus, which works
    // out from these flags whether the HUD is active.
    if (!state_.enabled) {
        state_.wakePresentation.awake = false;
        stopWakeTimer();
    }
    presentStatus(text);
    send(event::kStatus, payload::Status{text, state_.enabled, state_.responding}.toMap());
    stateChanged();
}

void ZivoVoice::presentStatus(const QString& status) {
    VoiceHudState& hud = state_.hud;
    hud.active = state_.mode == QLatin1String("control") && state_.enabled &&
                 (state_.conversation || state_.wakePresentation.awake);
    // hud.processing still holds the previous value here, so this catches only the moment a wait
    // begins and cuts short an earlier outcome's flash. It has to stay above the next assignment.
    if (state_.waitingForReply && !hud.processing) hud.flashUntil = 0;
    hud.processing = state_.waitingForReply;
    hud.status = status;
    hud.speaking = state_.responding;
    // The thinking look is read from the status wording, case included, so rewording those
    // statuses changes the HUD.
    hud.thinking = status.contains(QLatin1String("Thinking")) || status.contains(QLatin1String("Preparing"));
    refreshHud();
}

void ZivoVoice::stateChanged() {
    if (onStateChange_) onStateChange_();
}

void ZivoVoice::send(const char* name, const EncodableValue& args) {
    channel_->invokeMethod(QString::fromLatin1(name), args);
}

std::optional<QString> ZivoVoice::frontmostAppName() const {
    if (!parts_.apps) return std::nullopt;
    const std::optional<std::int64_t> front = parts_.apps->frontmostPid();
    if (!front) return std::nullopt;
    const std::optional<QString> name = parts_.apps->appIdentifier(*front);
    // This program is recognised by identifier, not by process number, so a second process with
    // the same identifier counts as itself too.
    if (!name || name->isEmpty() || name == parts_.apps->appIdentifier(parts_.ownPid)) return std::nullopt;
    return name;
}

void ZivoVoice::log(const QString& line) {
    if (parts_.log) {
        parts_.log(line);
    } else {
        qCInfo(zivoVoiceLatency).noquote() << line;
    }
}

// Listening.

void ZivoVoice::setEnabled(bool on) {
    // Only the flag and a leftover caption change here; the HUD's active state follows with the
    // next status.
    state_.enabled = on;
    if (!on && state_.hud.caption) captionHud(std::nullopt);
}

void ZivoVoice::enterMode(const QString& mode) {
    state_.mode = mode;
    // Every mode but "wake" is a conversation, so "talk" and "control" need no wake phrase to
    // count as one.
    state_.conversation = mode != QLatin1String("wake");
    state_.wakePresentation.awake = false;
    stopWakeTimer();
    state_.waitingForReply = false;
}

void ZivoVoice::awaitReply() {
    // Stopping the timer without touching awake keeps the wake presentation up for as long as the
    // reply takes.
    stopWakeTimer();
    state_.waitingForReply = true;
}

void ZivoVoice::stopAwaitingReply() {
    state_.waitingForReply = false;
}

void ZivoVoice::setHeld(bool held) {
    state_.held = held;
}

void ZivoVoice::setBargeInEnabled(bool enabled) {
    state_.bargeInEnabled = enabled;
}

void ZivoVoice::endRecognition() {
    // The number rises before the ear is told, so whatever the ear does while ending already sees
    // the new generation.
    ++state_.generation;
    state_.bargeArmed = false;
    parts_.ear->endRecognition();
}

void ZivoVoice::stopAudio() {
    parts_.ear->dropGap();
    endRecognition();
    parts_.ear->stopAudio();
}

void ZivoVoice::releaseVoiceProcessing() {
    parts_.ear->releaseVoiceProcessing();
}

void ZivoVoice::listen() {
    parts_.ear->listen();
}

void ZivoVoice::listenAfterReply(const QString& spoken) {
    // The tail is stored before listening starts, so the recognition that begins can take it.
    state_.echoTail = spoken;
    listen();
}

QString ZivoVoice::takeEchoTail() {
    return std::exchange(state_.echoTail, QString());
}

void ZivoVoice::armBargeIn() {
    parts_.ear->armBargeIn();
}

void ZivoVoice::beginBargeRecognition() {
    // endRecognition clears bargeArmed, so the flag must be set after it; the other way round
    // barge-in would end up disarmed.
    endRecognition();
    state_.bargeArmed = true;
}

void ZivoVoice::endBargeRecognition() {
    state_.bargeArmed = false;
}

void ZivoVoice::setTapped(bool tapped) {
    state_.tapped = tapped;
}

void ZivoVoice::setVoiceProcessing(bool on) {
    state_.voiceProcessing = on;
}

void ZivoVoice::setRecognitionOnDevice(bool onDevice) {
    state_.recognitionOnDevice = onDevice;
}

void ZivoVoice::setLastTranscript(const QString& text) {
    state_.lastTranscript = text;
}

QString ZivoVoice::takeLastTranscript() {
    return std::exchange(state_.lastTranscript, QString());
}

void ZivoVoice::showTranscript(const QString& text) {
    state_.hud.transcript = text;
    refreshHud();
    send(event::kTranscript, text);
}

void ZivoVoice::clearHudTranscript() {
    state_.hud.transcript.clear();
    refreshHud();
}

void ZivoVoice::hudInputLevel(double level) {
    wakeHud_.hudInputLevel(level);
}

// Speech.

void ZivoVoice::cancelPlayback() {
    speech_.cancelPlayback();
}

void ZivoVoice::finishedSpeaking() {
    speech_.finishedSpeaking();
}

void ZivoVoice::speakText(SpeechRequest request) {
    speech_.speakText(std::move(request));
}

bool ZivoVoice::replySharesEngine() const {
    return speech_.replySharesEngine();
}

// Ending the recognition also disarms barge-in, so barge-in over this reply has to be armed after
// this call. The HUD copies responding into its speaking flag only in presentStatus, so it shows
// speech from the next status on.
void ZivoVoice::replyBegins(const SpeechRequest& request) {
    state_.spokenText = request.text;
    state_.speechVoice = request.voice;
    state_.speechGender = request.gender;
    state_.buddyAlignment.reset();
    state_.lastTranscript.clear();
    endRecognition();
    state_.responding = true;
    ++state_.playbackGeneration;
    clearHudTranscript();
}

void ZivoVoice::replyCancelled() {
    // Raising the number sets the dropped playback apart from whatever plays next. The waiting
    // reply goes too, unlike in replyEnded, which leaves it for takePendingSpeech.
    ++state_.playbackGeneration;
    state_.responding = false;
    state_.pendingSpeech.reset();
}

void ZivoVoice::replyEnded() {
    state_.speechVoice.reset();
    state_.responding = false;
}

void ZivoVoice::queueSpeech(SpeechRequest request) {
    // There is one waiting place: a newer request replaces the one already there.
    state_.pendingSpeech = std::move(request);
}

std::optional<SpeechRequest> ZivoVoice::takePendingSpeech() {
    return std::exchange(state_.pendingSpeech, std::nullopt);
}

void ZivoVoice::setSpokenText(const QString& text) {
    state_.spokenText = text;
}

void ZivoVoice::chooseVoice(const QString& choice, const QString& gender, const std::optional<QString>& endpoint) {
    state_.choice = choice;
    state_.choiceGender = gender;
    // Without an endpoint the one in use stays.
    if (endpoint) setEndpoint(*endpoint);
}

void ZivoVoice::setEndpoint(const QString& endpoint) {
    state_.endpoint = endpoint;
}

void ZivoVoice::setBuddyAlignment(std::optional<EncodableValue> alignment) {
    state_.buddyAlignment = std::move(alignment);
}

void ZivoVoice::showOutcome(bool success) {
    state_.hud.flashSuccess = success;
    // The flash is timed on the wall clock in seconds: at 10,500 ms a success lasts until 11.7 and
    // a failure until 12.0. Converting to double before dividing keeps the half second.
    state_.hud.flashUntil = static_cast<double>(parts_.clock->wallMilliseconds()) / 1000 + (success ? 1.2 : 1.5);
    refreshHud();
    if (!success) return;
    // The status icon's tick is timed on uptime instead, so the two end times cannot be compared
    // with each other.
    state_.succeededUntil = parts_.clock->uptime() + 1.2;
    stateChanged();
}

// The HUD.

void ZivoVoice::showWakeHUD() {
    wakeHud_.showWakeHUD();
}

void ZivoVoice::dismissWakeHUD(double after) {
    wakeHud_.dismissWakeHUD(after);
}

void ZivoVoice::stopWakeTimer() {
    wakeHud_.stopWakeTimer();
}

void ZivoVoice::presentAwake() {
    state_.wakePresentation.awake = true;
    // presentStatus changes the HUD alone; the app and the status menu are not told, as they would
    // be by emitStatus.
    presentStatus(QStringLiteral("Listening…"));
}

void ZivoVoice::presentAsleep() {
    state_.wakePresentation.awake = false;
    presentStatus(QStringLiteral("Listening for Hi Zivo…"));
}

void ZivoVoice::allowHud(bool allowed) {
    state_.hud.enabled = allowed;
    refreshHud();
}

void ZivoVoice::captionHud(std::optional<QString> caption) {
    state_.hud.caption = std::move(caption);
    refreshHud();
}

void ZivoVoice::refreshHud() {
    wakeHud_.refreshHud();
}

// The status menu.

void ZivoVoice::setMemoryState(const QString& state) {
    // An unchanged state returns early, so the status menu is not called for nothing.
    if (state == state_.memoryState) return;
    state_.memoryState = state;
    stateChanged();
}

}  // namespace zivo::host
