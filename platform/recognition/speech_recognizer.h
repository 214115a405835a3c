#pragma once

#include "platform/recognition/audio_buffer.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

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

// What a buffer request is asked to hear.
struct RequestOptions {
    bool partialResults = true;
    // Phrases the user is likely to say (the wake phrase and its mis-hearings).
    QStringList contextualStrings;
    bool requiresOnDevice = false;
    // Only what follows the wake phrase is for the assistant: speech without
    // it is never forced onto a command.
    bool wakeMode = false;
    // Whether a command and the free text of the same speech come to one
    // action by the local command rules; a command the free text does not
    // bear out comes out as the free text.
    std::function<bool(const QString& command, const QString& said)> sameAction;
};

struct RequestResult {
    QString text;  // the best transcription
    bool isFinal = false;
    std::vector<float> confidences;  // one a segment of `text`, in order
};

// Audio handed to the recogniser buffer by buffer; append may be called from
// the capture thread, end and cancel from the main thread.
class RecognitionRequest {
public:
    virtual ~RecognitionRequest() = default;
    virtual void append(const AudioBuffer& buffer) = 0;
    // No more audio: the final result follows.
    virtual void endAudio() = 0;
    // No more results of any kind.
    virtual void cancel() = 0;
};

// Results of a buffer request: a result, an error, or both missing never.
// Called on the recogniser's own thread; the caller hops to its own.
using RequestHandler = std::function<void(std::optional<RequestResult> result, std::optional<QString> error)>;

// The speech recogniser used for dictation and for the host's listening.
// Results, statuses and errors of dictation arrive on the event loop.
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

    // Buffer requests, for a caller that brings its own audio.
    virtual bool requestsAvailable() const { return false; }
    virtual bool supportsOnDevice() const { return false; }
    virtual std::shared_ptr<RecognitionRequest> startRequest(const RequestOptions&, RequestHandler) { return nullptr; }
};

}  // namespace zivo::platform
