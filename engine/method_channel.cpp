/*
 * Carries method calls over a MessengerEnd in both directions. An outgoing call is encoded, sent
 * under the channel's name, and its reply decoded before the answer handler sees it; the coroutine
 * form wraps that same path. An incoming message is decoded and handed to the installed handler
 * together with a MethodResult, and the shared MethodResultState then settles whether an answer is
 * still owed. The callbacks given to the messenger copy the channel's name instead of reading the
 * channel later.
 */
#include "engine/method_channel.h"

#include "engine/channel_trace.h"
#include "engine/standard_method_codec.h"

#include <coroutine>
#include <exception>
#include <optional>

namespace zivo::engine {

namespace {

const char* otherSide(const MessengerEnd& end) {
    return end.side() == MessengerEnd::Side::Host ? "app" : "host";
}

// Gives a response for every envelope, so a waiting caller is answered even when the bytes make no
// sense: an empty envelope is not-implemented, while one that starts with byte 7 becomes a
// "malformed-answer" error.
MethodResponse decodeAnswer(const QByteArray& envelope) {
    if (auto response = StandardMethodCodec::decodeResponse(envelope)) {
        return std::move(*response);
    }
    return MethodResponse::error(QStringLiteral("malformed-answer"), QStringLiteral("The answer could not be decoded"));
}

// Awaits one answer. The channel is only touched in await_suspend, so it may
// go away while the call is in flight.
class InvokeAwaiter {
public:
    InvokeAwaiter(MethodChannel& channel, QString method, EncodableValue arguments)
        : channel_(channel), method_(std::move(method)), arguments_(std::move(arguments)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle) {
        // The returned bool can be ignored, because a failed encoding also reaches this callback,
        // posted for later rather than run while the coroutine is still suspending.
        channel_.invokeMethod(method_, arguments_, [this, handle](const MethodResponse& response) {
            // Stored before resuming, since await_resume reads it. Nothing may follow resume()
            // here: it can run the coroutine to its end and destroy this awaiter.
            response_ = response;
            handle.resume();
        });
    }

    MethodResponse await_resume() { return response_ ? std::move(*response_) : MethodResponse::notImplemented(); }

private:
    MethodChannel& channel_;
    QString method_;
    EncodableValue arguments_;
    std::optional<MethodResponse> response_;
};

}  // namespace

MethodChannel::MethodChannel(MessengerEnd& messenger, QString name) : messenger_(messenger), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    // A handler installed here may reach objects that die with the channel.
    messenger_.removeMessageHandlerOwnedBy(name_, this);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        messenger_.removeMessageHandlerOwnedBy(name_, this);
        return;
    }
    messenger_.setMessageHandler(
        name_,
        [channel = name_, handler = std::move(handler)](const QByteArray& message, BinaryReply reply) {
            // Shared with the MethodResult because either side may finish first: the handler can
            // keep the result for a later answer, or drop it before returning.
            auto state = std::make_shared<MethodResultState>();
            state->reply = std::move(reply);
            state->channel = channel;
            auto call = StandardMethodCodec::decodeCall(message);
            if (!call) {
                // No name could be read, so this placeholder stands in for it in the log lines of
                // send().
                state->method = QStringLiteral("?");
                state->send(MethodResponse::error(QStringLiteral("malformed-call"),
                                                  QStringLiteral("The call could not be decoded")));
                return;
            }
            state->method = call->method;
            // While this is set, a MethodResult destroyed unanswered only leaves a mark. Otherwise
            // the unwinding of a throwing handler would answer not-implemented first, and the
            // "exception" error below would be ignored as a second answer.
            state->handlerRunning = true;
            try {
                handler(*call, std::make_unique<MethodResult>(state));
            } catch (const std::exception& e) {
                state->handlerRunning = false;
                qCWarning(zivoChannelLog).noquote() << "handler of" << channel << call->method << "threw";
                // A handler may answer and then throw; the answer already given stands and the
                // exception is only logged.
                if (!state->answered) {
                    state->send(MethodResponse::error(QStringLiteral("exception"), QString::fromUtf8(e.what())));
                }
                return;
            } catch (...) {
                state->handlerRunning = false;
                qCWarning(zivoChannelLog).noquote() << "handler of" << channel << call->method << "threw";
                if (!state->answered) {
                    state->send(MethodResponse::error(QStringLiteral("exception"), QStringLiteral("Unknown error")));
                }
                return;
            }
            // From here on, a result the handler kept for later answers for itself if it is
            // dropped.
            state->handlerRunning = false;
            if (state->droppedDuringHandler && !state->answered) {
                qCWarning(zivoChannelLog).noquote() << "call" << channel << call->method << "dropped without an answer";
                state->send(MethodResponse::notImplemented());
            }
        },
        this);
}

bool MethodChannel::invokeMethod(const QString& method, const EncodableValue& arguments, MethodAnswerHandler onAnswer) {
    const char* from = messenger_.sideName();
    const char* to = otherSide(messenger_);
    auto message = StandardMethodCodec::encodeCall(MethodCall{method, arguments});
    if (!message) {
        qCWarning(zivoChannelLog).noquote() << "call" << name_ << method << "has arguments that cannot be encoded";
        if (onAnswer) {
            // Answered through the FIFO like any other answer, so the answer
            // handler still never runs inside this call.
            messenger_.post([onAnswer = std::move(onAnswer)] {
                onAnswer(MethodResponse::error(QStringLiteral("encode-failed"),
                                               QStringLiteral("The arguments could not be encoded")));
            });
        }
        return false;
    }
    // Traced after encoding, so a call that never leaves does not show up as sent.
    channel_trace::call(name_, method, from, to);
    BinaryReplyCallback callback;
    // With neither an answer handler nor tracing, the callback stays empty and the reply is not
    // decoded here.
    if (onAnswer || channel_trace::enabled()) {
        callback = [channel = name_, method, from, to, onAnswer = std::move(onAnswer)](const QByteArray& envelope) {
            const MethodResponse response = decodeAnswer(envelope);
            channel_trace::answer(channel, method, from, to, response.kind());
            if (onAnswer) {
                onAnswer(response);
            }
        };
    }
    messenger_.send(name_, *message, std::move(callback));
    // True only means the call was sent; how it went is told by the answer.
    return true;
}

QCoro::Task<MethodResponse> MethodChannel::invoke(QString method, EncodableValue arguments) {
    // QCoro tasks start at once, so the call is sent before invoke() returns and the channel need
    // not outlive that.
    co_return co_await InvokeAwaiter(*this, std::move(method), std::move(arguments));
}

}  // namespace zivo::engine
