/*
 * Turns speech into text in one of two ways, set by the constructor: a capture gives dictation, a
 * grammar gives buffer requests passed on to SphinxListening. For dictation, initialize has to
 * build the decoder before listen is called. Each chunk then goes through heard to the decoder,
 * and a run that times out, loses its capture, is stopped or is cancelled finishes in end.
 */
#include "platform/recognition/pocketsphinx_recognizer.h"

#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/sphinx_request.h"
#include "platform/recognition/spoken_numbers.h"

#include <QtGlobal>

namespace zivo::platform {

namespace {
std::size_t samplesIn(std::chrono::milliseconds duration) {
    // Multiplied before dividing, so durations under a second keep their samples: 50 ms gives 50 *
    // 16000 / 1000 = 800.
    return std::size_t(duration.count()) * kRecognizerSampleRate / 1000;
}
}  // namespace

PocketSphinxRecognizer::PocketSphinxRecognizer(std::unique_ptr<AudioCapture> capture, LanguageModel model)
    : capture_(std::move(capture)), model_(model) {}

PocketSphinxRecognizer::PocketSphinxRecognizer(VoiceGrammar grammar)
    : model_(LanguageModel::dictation), grammar_(std::move(grammar)) {}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    // Stopped directly, because the capture's callbacks hold this object; going through end would
    // also report statuses.
    if (capture_) capture_->stop();
}

// The first call loads the models and either outcome is remembered, so a failed load is logged
// once and not tried again.
bool PocketSphinxRecognizer::requestsAvailable() const {
    if (hearing_ || hearingFailed_ || !grammar_) return bool(hearing_);
    try {
        hearing_ = std::make_shared<SphinxListening>(*grammar_);
    } catch (const RecognizerError& error) {
        qWarning("Zivo: listening failed: %s", error.what());
        hearingFailed_ = true;
    }
    return bool(hearing_);
}

std::shared_ptr<RecognitionRequest> PocketSphinxRecognizer::startRequest(const RequestOptions& options,
                                                                         RequestHandler handler) {
    if (!requestsAvailable()) return nullptr;
    return hearing_->start(options, std::move(handler));
}

QCoro::Task<bool> PocketSphinxRecognizer::initialize(ErrorHandler onError, StatusHandler onStatus) {
    onError_ = std::move(onError);
    onStatus_ = std::move(onStatus);
    if (!capture_ || !capture_->available()) throw RecognizerError("no microphone");
    if (!decoder_) decoder_ = std::make_unique<SphinxDecoder>(model_);
    co_return true;
}

QCoro::Task<void> PocketSphinxRecognizer::listen(ListenOptions options, ResultHandler onResult) {
    if (!decoder_ || !capture_) throw RecognizerError("the recogniser is not initialised");
    // Has to come before the new handler is stored, since end clears onResult_.
    if (listening_) end(false);
    options_ = options;
    onResult_ = std::move(onResult);
    samplesHeard_ = 0;
    // Silence from the start counts as a pause: with the default 3000 ms, a run without speech
    // ends once 48000 samples are in.
    lastSpeechAt_ = 0;
    partial_.clear();
    decoder_->startUtterance();
    capture_->start([this](const std::int16_t* samples, std::size_t count) { heard(samples, count); },
                    [this](const std::optional<QString>& error) { captureEnded(error); });
    // Set only after start has returned, so a capture that throws leaves no run open.
    listening_ = true;
    status(kStatusListening);
    co_return;
}

void PocketSphinxRecognizer::heard(const std::int16_t* samples, std::size_t count) {
    decoder_->feed(samples, count);
    samplesHeard_ += count;
    // Never ahead of samplesHeard_, so the unsigned subtraction below cannot wrap.
    if (decoder_->inSpeech()) lastSpeechAt_ = samplesHeard_;
    if (options_.partialResults) {
        const QString words = spokenNumbersToDigits(decoder_->hypothesis());
        if (!words.isEmpty() && words != partial_) {
            partial_ = words;
            if (onResult_) onResult_({words, false});
        }
    }
    if (samplesHeard_ >= samplesIn(options_.listenFor) || samplesHeard_ - lastSpeechAt_ >= samplesIn(options_.pauseFor))
        end(true);
}

void PocketSphinxRecognizer::captureEnded(const std::optional<QString>& error) {
    // The error goes out first; the words heard up to then still follow as the final result.
    if (error && onError_) onError_({*error, true});
    end(true);
}

void PocketSphinxRecognizer::end(bool withResult) {
    if (!listening_) return;
    // Cleared before the calls below, so a nested end returns at the check above.
    listening_ = false;
    capture_->stop();
    // Needed on cancel too, as it closes the decoder's utterance.
    const QString words = spokenNumbersToDigits(decoder_->endUtterance());
    auto onResult = std::move(onResult_);
    onResult_ = nullptr;
    if (withResult && onResult) onResult({words, true});
    status(kStatusNotListening);
    status(kStatusDone);
}

void PocketSphinxRecognizer::status(const char* text) {
    if (onStatus_) onStatus_(QString::fromLatin1(text));
}

QCoro::Task<void> PocketSphinxRecognizer::stop() {
    end(true);
    co_return;
}

QCoro::Task<void> PocketSphinxRecognizer::cancel() {
    end(false);
    co_return;
}

}  // namespace zivo::platform
