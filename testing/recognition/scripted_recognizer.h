#pragma once

#include "platform/recognition/speech_recognizer.h"

#include <memory>
#include <vector>

namespace zivo::platform {

// A recogniser whose buffer requests the test answers by hand: it keeps every
// request with the audio appended to it, and plays results and errors on the
// latest one.
class ScriptedRecognizer final : public SpeechRecognizer {
public:
    struct Request final : RecognitionRequest {
        RequestOptions options;
        RequestHandler handler;
        std::vector<AudioBuffer> audio;
        bool ended = false;
        bool cancelled = false;
        void append(const AudioBuffer& buffer) override { audio.push_back(buffer); }
        void endAudio() override { ended = true; }
        void cancel() override { cancelled = true; }
    };

    bool available = true;
    bool onDevice = true;
    std::vector<std::shared_ptr<Request>> requests;

    QCoro::Task<bool> initialize(ErrorHandler, StatusHandler) override { co_return available; }
    QCoro::Task<void> listen(ListenOptions, ResultHandler) override { co_return; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }

    bool requestsAvailable() const override { return available; }
    bool supportsOnDevice() const override { return onDevice; }
    std::shared_ptr<RecognitionRequest> startRequest(const RequestOptions& options, RequestHandler handler) override {
        auto request = std::make_shared<Request>();
        request->options = options;
        request->handler = std::move(handler);
        requests.push_back(request);
        return request;
    }

    Request& latest() { return *requests.back(); }
    // A partial or final transcript on the latest request.
    void say(const QString& text, bool isFinal = false, std::vector<float> confidences = {}) {
        latest().handler(RequestResult{text, isFinal, std::move(confidences)}, std::nullopt);
    }
    void fail(const QString& message) { latest().handler(std::nullopt, message); }
};

}  // namespace zivo::platform
