#pragma once

#include "host/services/voice/rules/gap_buffer.h"
#include "host/services/voice/rules/listen_retry.h"
#include "host/services/voice/rules/microphone_retry.h"
#include "host/services/voice/voice_parts.h"
#include "host/services/voice/voice_state.h"
#include "platform/recognition/audio_input.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/timers/repeating_timer.h"
#include "platform/timers/scheduler.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zivo::host {

class ZivoVoice;

// The hands-free ear: captures the microphone, feeds the recogniser, tracks the
// input level, decides when the user has finished and hands the utterance to
// the app. Everything runs on the main thread except `received`, which runs on
// the microphone's capture thread and shares only the live request and the gap
// audio with the rest, under `requestLock_`.
class ListeningLoop final : public VoiceEar {
public:
    // Either part may be missing: without a microphone listening ends with
    // "No microphone is available.", without a recogniser with "Speech
    // recognition is unavailable. …".
    ListeningLoop(ZivoVoice& voice, platform::AudioInput* microphone, platform::SpeechRecognizer* recognizer);
    ~ListeningLoop() override;
    ListeningLoop(const ListeningLoop&) = delete;
    ListeningLoop& operator=(const ListeningLoop&) = delete;

    // VoiceEar: called by the service.
    void listen() override;
    void endRecognition() override;
    void stopAudio() override;
    void dropGap() override;
    void releaseVoiceProcessing() override;
    void armBargeIn() override;

    // The microphone's device or format changed.
    void restartAudio();

    // The microphone runs with the tap installed.
    bool engineRunning() const;

    // When the last utterance was delivered (uptime) and the quiet before it.
    double deliveredAt() const { return deliveredAt_; }
    double deliveredSilence() const { return deliveredSilence_; }

    static constexpr int kTapFrames = 1024;
    static constexpr std::int64_t kGapFrames = 144000;

private:
    bool startEngine();
    // The next try of a microphone that did not start, `wait` seconds on.
    void armRetry(double wait);
    void configureVoiceProcessing();
    void received(const platform::AudioBuffer& buffer);
    void heard(double level);
    void startRequest(const QString& echo);
    void handleResult(int generation, const QString& echo, const std::optional<platform::RequestResult>& result,
                      const std::optional<QString>& error);
    void armTimers(int generation);
    void checkEndpoint(int generation);
    void deliverUtterance();
    // Barge-in (listening_barge_in.cpp): one result of the recognition that
    // runs over a reply, and the reply stopped for the user's words.
    void bargeResult(const std::optional<platform::RequestResult>& result, const std::optional<QString>& error);
    void bargeIn(const QString& text, const QString& echo, bool stopOnly);
    // The loop switches off with a sentence for the user.
    void off(const QString& status);
    // Runs `work` on the main thread, later, if the loop still exists.
    void post(std::function<void()> work);
    double now() const;

    ZivoVoice& voice_;
    const VoiceState& state_;  // the service's, changed only through it
    platform::AudioInput* microphone_;
    platform::SpeechRecognizer* recognizer_;
    platform::Scheduler scheduler_;
    QObject context_;  // lives on the main thread: where posted work runs

    std::shared_ptr<platform::RecognitionRequest> request_;
    std::mutex requestLock_;
    // Guarded by requestLock_.
    std::shared_ptr<platform::RecognitionRequest> liveRequest_;
    bool gapCapture_ = false;
    voice::ZivoGapBuffer<platform::AudioBuffer> gap_{kGapFrames};

    double noiseFloor_ = 0.05;
    double lastSpeechAt_ = 0;
    double lastTranscriptAt_ = 0;
    std::unique_ptr<platform::RepeatingTimer> endpointTimer_;
    std::vector<double> restarts_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    std::unique_ptr<platform::OneShotTimer> retryTimer_;  // the next try of a microphone that did not start
    voice::ZivoMicrophoneRetry microphoneRetry_;
    double deliveredAt_ = 0;
    double deliveredSilence_ = 0;
    QString echoPrefix_;
    double listenStartedAt_ = 0;
    double lastLevelSentAt_ = 0;
    bool voiceProcessingFailed_ = false;
    std::optional<std::int64_t> utteranceStartedAt_;  // wall-clock milliseconds
    std::vector<float> utteranceConfidences_;
    voice::ZivoListenRetry listenRetry_;
    bool loggedRecognition_ = false;

    // Barge-in, while a reply plays (uptime seconds).
    double bargeStartedAt_ = 0;
    std::optional<double> bargeSpeechAt_;  // none until speech is heard over the reply
    double bargeFloor_ = 0.05;
};

}  // namespace zivo::host
