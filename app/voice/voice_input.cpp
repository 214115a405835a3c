/*
 * Runs one speech recognition at a time and hands its words to the awaiting caller. listen()
 * creates a run, stores it in pending_ and waits on its gate, while the recogniser's callbacks
 * collect words and errors. A final result, a permanent error, the end of the grace time, stop()
 * or cancel() leads to finish(), which takes the run out of pending_, gives it the words and opens
 * the gate.
 */
#include "app/voice/voice_input.h"

#include <exception>

namespace zivo::voice {

VoiceInput::VoiceInput(std::unique_ptr<platform::SpeechRecognizer> recognizer, platform::TimerSource& timers)
    : recognizer_(std::move(recognizer)), timers_(timers) {}

QCoro::Task<bool> VoiceInput::init() {
    if (available_) co_return *available_;
    try {
        available_ = co_await recognizer_->initialize([this](const auto& error) { onError(error); },
                                                      [this](const QString& status) { onStatus(status); });
    } catch (const std::exception& e) {
        available_ = false;
        lastError_ = QString::fromUtf8(e.what());
    }
    co_return *available_;
}

QCoro::Task<std::optional<QString>> VoiceInput::listen() {
    if (!co_await init()) co_return std::nullopt;
    if (pending_) co_await cancel();
    const auto run = std::make_shared<Run>();
    // Set before the recogniser starts, so a callback that comes during its start already finds
    // the run.
    pending_ = run;
    words_.clear();
    lastError_.reset();
    try {
        co_await recognizer_->listen({}, [this](const platform::RecognitionResult& result) { onResult(result); });
    } catch (const std::exception& e) {
        lastError_ = QString::fromUtf8(e.what());
        finish(run);
    }
    co_await run->done.wait();
    co_return run->words;
}

void VoiceInput::onResult(const platform::RecognitionResult& result) {
    words_ = result.words;
    partials_.add(words_);
    if (result.isFinal) finish();
}

void VoiceInput::onStatus(const QString& status) {
    if (status != QLatin1String(platform::kStatusDone) && status != QLatin1String(platform::kStatusNotListening))
        return;
    // Bound to the run it came in: a late status of a cancelled run must not
    // end the run that replaced it.
    const std::shared_ptr<Run> run = pending_;
    if (!run) return;
    // A final result may follow the status within the grace time; it then ends the run first, and
    // the timer finds that pending_ no longer holds that run.
    graceTimers_.push_back(timers_.start(kStatusGrace, [this, weak = std::weak_ptr(run)] {
        if (const auto alive = weak.lock()) finish(alive);
    }));
}

void VoiceInput::onError(const platform::RecognitionError& error) {
    lastError_ = error.message;
    if (error.permanent) finish();
}

void VoiceInput::finish(const std::shared_ptr<Run>& only) {
    if (!pending_ || (only && only != pending_)) return;
    // The run leaves pending_ and gets its words before the gate opens, because opening it can
    // resume a caller that reads them or starts another run.
    const auto run = std::move(pending_);
    pending_.reset();
    if (run->done.isOpen()) return;
    const QString words = words_.trimmed();
    if (!words.isEmpty()) run->words = words;
    run->done.open();
}

QCoro::Task<void> VoiceInput::stop() {
    co_await recognizer_->stop();
    // If a final result came during the stop, the run is already over and this does nothing.
    finish();
}

QCoro::Task<void> VoiceInput::cancel() {
    co_await recognizer_->cancel();
    // Cleared before finish(), which would otherwise hand over the words heard so far.
    words_.clear();
    finish();
}

}  // namespace zivo::voice
