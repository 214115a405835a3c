#include "host/services/voice/zivo_voice.h"

#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/listening_loop.h"

#include <QLoggingCategory>

namespace zivo::host {

namespace {

Q_LOGGING_CATEGORY(zivoVoiceLatency, "zivo.host.voice.latency")

namespace event = channels::voice::app_method;
namespace payload = channels::voice;
using engine::EncodableValue;

}  // namespace

ZivoVoice::ZivoVoice(engine::MessengerEnd& messenger, VoiceParts parts)
    : parts_(std::move(parts)),
      scheduler_(*parts_.timers),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::voice::kName))),
      listening_(*this, parts_, scheduler_),
      speech_(*this, parts_, scheduler_),
      wakeHud_(*this, parts_, scheduler_),
      methods_(*this, listening_, speech_, wakeHud_) {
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
    channel_->setMethodCallHandler(nullptr);
    loop_.reset();
}

// State shared with the other parts of the voice.

void ZivoVoice::emitStatus(const QString& text) {
    if (!enabled) {
        wakePresentation.awake = false;
        stopWakeTimer();
    }
    hud.active = mode == QLatin1String("control") && enabled && (conversation || wakePresentation.awake);
    if (waitingForReply && !hud.processing) hud.flashUntil = 0;
    hud.processing = waitingForReply;
    hud.status = text;
    hud.speaking = responding;
    hud.thinking = text.contains(QLatin1String("Thinking")) || text.contains(QLatin1String("Preparing"));
    refreshHud();
    send(event::kStatus, payload::Status{text, enabled, responding}.toMap());
    if (onStateChange) onStateChange();
}

void ZivoVoice::send(const char* name, const EncodableValue& args) {
    channel_->invokeMethod(QString::fromLatin1(name), args);
}

std::optional<QString> ZivoVoice::frontmostAppName() const {
    if (!parts_.apps) return std::nullopt;
    const std::optional<std::int64_t> front = parts_.apps->frontmostPid();
    if (!front) return std::nullopt;
    const std::optional<QString> name = parts_.apps->appIdentifier(*front);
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

// The parts' work, for the listening loop, the reply and one another.

void ZivoVoice::setEnabled(bool on) {
    listening_.setEnabled(on);
}

void ZivoVoice::endRecognition() {
    listening_.endRecognition();
}

void ZivoVoice::stopAudio() {
    listening_.stopAudio();
}

void ZivoVoice::listen() {
    listening_.listen();
}

void ZivoVoice::armBargeIn() {
    listening_.armBargeIn();
}

bool ZivoVoice::replySharesEngine() const {
    return speech_.replySharesEngine();
}

void ZivoVoice::cancelPlayback() {
    speech_.cancelPlayback();
}

void ZivoVoice::finishedSpeaking() {
    speech_.finishedSpeaking();
}

void ZivoVoice::speakText(SpeechRequest request) {
    speech_.speakText(std::move(request));
}

void ZivoVoice::showWakeHUD() {
    wakeHud_.showWakeHUD();
}

void ZivoVoice::dismissWakeHUD(double after) {
    wakeHud_.dismissWakeHUD(after);
}

void ZivoVoice::stopWakeTimer() {
    wakeHud_.stopWakeTimer();
}

void ZivoVoice::refreshHud() {
    wakeHud_.refreshHud();
}

void ZivoVoice::hudInputLevel(double level) {
    wakeHud_.hudInputLevel(level);
}

}  // namespace zivo::host
