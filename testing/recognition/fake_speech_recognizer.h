/*
 * Stands in for a speech recogniser, with its behaviour and its observations kept in a `State`
 * shared with the test. The test sets availability or errors beforehand; `initialize` and `listen`
 * count the call, then either throw or store the caller's handlers. From then on the test drives
 * those handlers through `result`, `status` and `error`.
 */
#pragma once

#include "platform/recognition/speech_recognizer.h"

#include <optional>

namespace zivo::platform {

// A recogniser in memory. The test decides whether it is available and plays
// its results, statuses and errors. Like the system's recognisers, it says
// "notListening" when a run is stopped or cancelled.
class FakeSpeechRecognizer final : public SpeechRecognizer {
public:
    struct State {
        bool available = true;
        std::optional<QString> initError;    // initialize() throws this
        std::optional<QString> listenError;  // listen() throws this
        int initializations = 0;
        int listens = 0;
        int stops = 0;
        int cancels = 0;
        ErrorHandler onError;
        StatusHandler onStatus;
        ResultHandler onResult;
        ListenOptions options;

        // Does nothing until a `listen` has succeeded, since only that stores the handler.
        // Stopping or cancelling leaves it in place, so a test can also play a late result.
        void result(const QString& words, bool isFinal = false) {
            if (onResult) onResult({words, isFinal});
        }
        void status(const QString& text) {
            if (onStatus) onStatus(text);
        }
        void error(const QString& message, bool permanent) {
            if (onError) onError({message, permanent});
        }
    };

    // Shared ownership lets the test go on reading the counters after the recogniser is destroyed.
    explicit FakeSpeechRecognizer(std::shared_ptr<State> state) : state_(std::move(state)) {}

    QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override {
        ++state_->initializations;
        // Thrown inside a coroutine, so the caller meets it when awaiting the task. The attempt is
        // already counted, and the handlers stay as they were.
        if (state_->initError) throw RecognizerError(state_->initError->toStdString());
        state_->onError = std::move(onError);
        state_->onStatus = std::move(onStatus);
        co_return state_->available;
    }
    QCoro::Task<void> listen(ListenOptions options, ResultHandler onResult) override {
        ++state_->listens;
        if (state_->listenError) throw RecognizerError(state_->listenError->toStdString());
        state_->options = options;
        state_->onResult = std::move(onResult);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++state_->stops;
        // The status handler runs before the task completes, so whoever awaits `stop` has already
        // been told.
        state_->status(QString::fromLatin1(kStatusNotListening));
        co_return;
    }
    QCoro::Task<void> cancel() override {
        ++state_->cancels;
        state_->status(QString::fromLatin1(kStatusNotListening));
        co_return;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace zivo::platform
