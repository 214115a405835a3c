#pragma once

#include "platform/recognition/audio_capture.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/recognition/sphinx_decoder.h"
#include "platform/recognition/voice_grammar.h"

#include <memory>

namespace zivo::platform {

class SphinxListening;

// Dictation on PocketSphinx, fed from an audio capture (the microphone, or a
// recording). Its words come with number words as digits. Time for ending a
// run is counted in audio, so a recording fed faster than real time ends
// where a microphone would.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(std::unique_ptr<AudioCapture> capture,
                                    LanguageModel model = LanguageModel::dictation);
    // The host's listening: buffer requests only, heard through the command
    // grammar, the wake phrase's key-phrase search and the dictation model.
    // The models load on the first request.
    explicit PocketSphinxRecognizer(VoiceGrammar grammar);
    ~PocketSphinxRecognizer() override;

    // Throws RecognizerError when there is no microphone or no model.
    QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
    QCoro::Task<void> listen(ListenOptions options, ResultHandler onResult) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> cancel() override;

    // False when the models are missing. Recognition runs on this computer.
    bool requestsAvailable() const override;
    bool supportsOnDevice() const override { return true; }
    std::shared_ptr<RecognitionRequest> startRequest(const RequestOptions& options, RequestHandler handler) override;

private:
    void heard(const std::int16_t* samples, std::size_t count);
    void captureEnded(const std::optional<QString>& error);
    void end(bool withResult);
    void status(const char* text);

    std::unique_ptr<AudioCapture> capture_;
    LanguageModel model_;
    std::unique_ptr<SphinxDecoder> decoder_;
    ErrorHandler onError_;
    StatusHandler onStatus_;
    ResultHandler onResult_;
    ListenOptions options_;
    bool listening_ = false;
    std::size_t samplesHeard_ = 0;
    std::size_t lastSpeechAt_ = 0;  // in samples
    QString partial_;
    std::optional<VoiceGrammar> grammar_;
    mutable std::shared_ptr<SphinxListening> hearing_;
    mutable bool hearingFailed_ = false;
};

}  // namespace zivo::platform
