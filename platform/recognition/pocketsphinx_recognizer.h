#pragma once

#include "platform/recognition/audio_capture.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/recognition/sphinx_decoder.h"

#include <memory>

namespace zivo::platform {

// Dictation on PocketSphinx, fed from an audio capture (the microphone, or a
// recording). Its words come with number words as digits. Time for ending a
// run is counted in audio, so a recording fed faster than real time ends
// where a microphone would.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(std::unique_ptr<AudioCapture> capture,
                                    LanguageModel model = LanguageModel::dictation);
    ~PocketSphinxRecognizer() override;

    // Throws RecognizerError when there is no microphone or no model.
    QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
    QCoro::Task<void> listen(ListenOptions options, ResultHandler onResult) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> cancel() override;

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
};

}  // namespace zivo::platform
