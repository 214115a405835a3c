#include "app/voice/speech_dictation.h"

#include <exception>

namespace zivo::voice {

QCoro::Task<std::optional<QString>> SpeechDictation::listen() {
    try {
        co_return co_await input_.listen();
    } catch (const std::exception& e) {
        input_.setLastError(QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<void> SpeechDictation::stop() {
    try {
        co_await input_.stop();
    } catch (const std::exception&) {
        // The run ends either way; there is nothing to tell the caller.
    }
}

QCoro::Task<void> SpeechDictation::cancel() {
    try {
        co_await input_.cancel();
    } catch (const std::exception&) {
        // As for stop.
    }
}

}  // namespace zivo::voice
