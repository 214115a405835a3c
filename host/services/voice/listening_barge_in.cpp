// Barge-in: while a streamed reply plays through the echo canceller, a
// recognition of its own listens for the user. A stop word stops the reply and
// listening resumes; new words stop it and become the start of the next
// utterance, so nothing the user said is lost.
#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/listening_loop.h"
#include "host/services/voice/rules/barge_in.h"
#include "host/services/voice/zivo_voice.h"

namespace zivo::host {

namespace {

namespace event = channels::voice::app_method;
using voice::ZivoBargeIn::Decision;

// A transcript counts only while the level said someone spoke this recently.
constexpr double kSpeechRecent = 0.8;

}  // namespace

bool ListeningLoop::engineRunning() const {
    return microphone_ && microphone_->running() && state_.tapped;
}

void ListeningLoop::armBargeIn() {
    // Without echo cancellation the recogniser would hear the reply itself;
    // a whole file or the system voice is never interrupted.
    if (!state_.bargeInEnabled || !state_.voiceProcessing || !state_.enabled || state_.held || !state_.responding ||
        state_.speechVoice)
        return;
    if (!engineRunning() || !voice_.replySharesEngine()) return;
    if (!recognizer_ || !recognizer_->requestsAvailable()) return;
    voice_.beginBargeRecognition();
    bargeStartedAt_ = now();
    bargeSpeechAt_.reset();
    bargeFloor_ = noiseFloor_;
    startRequest(QString());
}

void ListeningLoop::bargeResult(const std::optional<platform::RequestResult>& result,
                                const std::optional<QString>& error) {
    if (!state_.responding) return;
    if (!result) {
        // The recogniser gave up: the rest of this reply plays uninterrupted.
        if (error) voice_.endRecognition();
        return;
    }
    const double at = now();
    const bool speechRecently = bargeSpeechAt_ && at - *bargeSpeechAt_ < kSpeechRecent;
    const Decision decision =
        voice::ZivoBargeIn::decide(result->text, state_.spokenText, speechRecently, at - bargeStartedAt_);
    switch (decision.kind) {
        case Decision::Kind::none:
            if (result->isFinal) armBargeIn();
            return;
        case Decision::Kind::stop:
            bargeIn(QString(), QString(), true);
            return;
        case Decision::Kind::user:
            bargeIn(decision.text, decision.echo, false);
            return;
    }
}

void ListeningLoop::bargeIn(const QString& text, const QString& echo, bool stopOnly) {
    voice_.log(QStringLiteral("ZivoLatency barge-in: stopped the reply %1 ms after it started%2")
                   .arg(static_cast<long>((now() - bargeStartedAt_) * 1000))
                   .arg(stopOnly ? QStringLiteral(" (stop)") : QString()));
    voice_.endBargeRecognition();
    const int generation = state_.generation;
    // The recognition keeps running: it is the user's utterance from here on.
    voice_.cancelPlayback();
    voice_.send(event::kBargeIn, channels::voice::BargeIn{text, stopOnly}.toMap());
    if (stopOnly) {
        voice_.emitStatus(state_.enabled ? QStringLiteral("Resuming listening…") : QStringLiteral("Voice is off"));
        voice_.listen();
        return;
    }
    echoPrefix_ = echo;
    voice_.setLastTranscript(text);
    utteranceStartedAt_ = voice_.clock().wallMilliseconds();
    utteranceConfidences_.clear();
    lastSpeechAt_ = lastTranscriptAt_ = listenStartedAt_ = now();
    voice_.showTranscript(text);
    voice_.emitStatus(state_.conversation ? QStringLiteral("Listening · Tell Zivo what to do")
                                          : QStringLiteral("Listening…"));
    armTimers(generation);
}

}  // namespace zivo::host
