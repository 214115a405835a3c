/*
 * Turns a handler's decision into a single reply. The answering methods build a MethodResponse and
 * pass it to MethodResultState::send, which keeps the first and logs later ones. The destructor
 * fills in a missing answer, or leaves that to the channel while the handler is still running.
 */
#include "engine/method_result.h"

#include "engine/channel_trace.h"
#include "engine/standard_method_codec.h"

namespace zivo::engine {

void MethodResultState::send(const MethodResponse& response) {
    if (answered) {
        qCWarning(zivoChannelLog).noquote() << "second answer to" << channel << method << "ignored";
        return;
    }
    // Set before replying, so an answer given in reaction to the reply already counts as a second
    // one. A failed encoding uses up the one answer too.
    answered = true;
    auto envelope = StandardMethodCodec::encodeResponse(response);
    if (!envelope) {
        qCWarning(zivoChannelLog).noquote() << "answer to" << channel << method << "could not be encoded";
        const MethodResponse failure =
            MethodResponse::error(QStringLiteral("encode-failed"), QStringLiteral("The answer could not be encoded"));
        // Dereferenced unchecked because this failure holds two short strings and a null value,
        // which stay within the codec's size and depth limits.
        reply.reply(*StandardMethodCodec::encodeResponse(failure));
        return;
    }
    reply.reply(*envelope);
}

MethodResult::MethodResult(std::shared_ptr<MethodResultState> state) : state_(std::move(state)) {}

MethodResult::~MethodResult() {
    if (state_->answered) {
        return;
    }
    if (state_->handlerRunning) {
        // The channel decides once the handler has returned (or thrown).
        state_->droppedDuringHandler = true;
        return;
    }
    qCWarning(zivoChannelLog).noquote() << "call" << state_->channel << state_->method << "dropped without an answer";
    state_->send(MethodResponse::notImplemented());
}

void MethodResult::success(EncodableValue value) {
    state_->send(MethodResponse::success(std::move(value)));
}

void MethodResult::error(QString code, QString message, EncodableValue details) {
    state_->send(MethodResponse::error(std::move(code), std::move(message), std::move(details)));
}

void MethodResult::notImplemented() {
    state_->send(MethodResponse::notImplemented());
}

void MethodResult::answer(const MethodResponse& response) {
    state_->send(response);
}

}  // namespace zivo::engine
