#pragma once

#include "app/base/async_latch.h"
#include "app/base/listenable.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::voice {

// Listens for one dictation at a time and yields its final words.
class VoiceInput {
public:
    // A "done" or "notListening" status ends the run this long after it.
    static constexpr std::chrono::milliseconds kStatusGrace{300};

    VoiceInput(std::unique_ptr<platform::SpeechRecognizer> recognizer, platform::TimerSource& timers);

    // Whether recognition is available; decided once.
    QCoro::Task<bool> init();
    // The final words, trimmed and never empty, or none. A run already going
    // is cancelled first.
    QCoro::Task<std::optional<QString>> listen();
    Broadcast<QString>& partials() { return partials_; }
    // The run ends with the words heard so far.
    QCoro::Task<void> stop();
    // The run ends with none.
    QCoro::Task<void> cancel();

    const std::optional<QString>& lastError() const { return lastError_; }
    void setLastError(std::optional<QString> error) { lastError_ = std::move(error); }

private:
    struct Run {
        AsyncLatch done;
        std::optional<QString> words;
    };

    void onResult(const platform::RecognitionResult& result);
    void onStatus(const QString& status);
    void onError(const platform::RecognitionError& error);
    // Completes the pending run; only `run` when given.
    void finish(const std::shared_ptr<Run>& only = nullptr);

    std::unique_ptr<platform::SpeechRecognizer> recognizer_;
    platform::TimerSource& timers_;
    Broadcast<QString> partials_;
    std::optional<bool> available_;
    std::shared_ptr<Run> pending_;
    QString words_;
    std::optional<QString> lastError_;
    std::vector<std::unique_ptr<platform::OneShotTimer>> graceTimers_;
};

}  // namespace zivo::voice
