#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace zivo::platform {

struct RecognitionResult {
    QString words;  // the best transcription so far ("" when there is none)
    bool isFinal = false;
};

struct RecognitionError {
    QString message;
    bool permanent = false;  // the run is over
};

// Status texts the recogniser reports.
inline constexpr const char* kStatusListening = "listening";
inline constexpr const char* kStatusNotListening = "notListening";
inline constexpr const char* kStatusDone = "done";

struct ListenOptions {
    bool partialResults = true;
    // Listening ends this long after it started, or this long after the last
    // speech, whichever comes first.
    std::chrono::milliseconds listenFor{30000};
    std::chrono::milliseconds pauseFor{3000};
};

// A failure to initialise or to start listening, with the recogniser's text.
class RecognizerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The speech recogniser used for dictation. Results, statuses and errors
// arrive on the event loop.
class SpeechRecognizer {
public:
    using ErrorHandler = std::function<void(const RecognitionError&)>;
    using StatusHandler = std::function<void(const QString&)>;
    using ResultHandler = std::function<void(const RecognitionResult&)>;

    virtual ~SpeechRecognizer() = default;

    // Whether recognition is available; throws RecognizerError when it
    // cannot be set up.
    virtual QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) = 0;
    // Starts one run; throws RecognizerError when it cannot start.
    virtual QCoro::Task<void> listen(ListenOptions options, ResultHandler onResult) = 0;
    // Ends the run with a final result of what was heard.
    virtual QCoro::Task<void> stop() = 0;
    // Ends the run without a result.
    virtual QCoro::Task<void> cancel() = 0;
};

}  // namespace zivo::platform
