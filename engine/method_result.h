#pragma once

#include "engine/binary_messenger.h"
#include "engine/method_response.h"

#include <memory>

namespace zivo::engine {

struct MethodResultState;

// The answer to one incoming method call. It answers exactly once; later
// answers are ignored with a warning. Destroyed unanswered it answers
// not-implemented and logs a warning, so the caller is never left waiting.
class MethodResult {
public:
    explicit MethodResult(std::shared_ptr<MethodResultState> state);
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;
    ~MethodResult();

    void success(EncodableValue value = {});
    void error(QString code, QString message = {}, EncodableValue details = {});
    void notImplemented();
    void answer(const MethodResponse& response);

private:
    std::shared_ptr<MethodResultState> state_;
};

struct MethodResultState {
    BinaryReply reply;
    QString channel;
    QString method;
    bool answered = false;
    bool handlerRunning = false;
    bool droppedDuringHandler = false;

    void send(const MethodResponse& response);
};

}  // namespace zivo::engine
