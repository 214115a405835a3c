/*
 * Frames calls and answers as message-codec values placed back to back, with no separators and no
 * total length. A reader therefore carries one position from value to value and accepts the bytes
 * only if it stops exactly at their end. Anything that cannot be encoded or decoded gives nothing,
 * and the callers choose the error to report.
 */
#include "engine/standard_method_codec.h"

#include "engine/standard_message_codec.h"

namespace zivo::engine {

namespace {
// These lead a non-empty envelope. The message codec uses the same numbers as tags, so only the
// position tells them apart.
constexpr char successByte = 0;
constexpr char errorByte = 1;
}  // namespace

const char* responseKindName(MethodResponse::Kind kind) {
    switch (kind) {
        case MethodResponse::Kind::Success:
            return "success";
        case MethodResponse::Kind::Error:
            return "error";
        case MethodResponse::Kind::NotImplemented:
            return "not-implemented";
    }
    return "unknown";
}

std::optional<QByteArray> StandardMethodCodec::encodeCall(const MethodCall& call) {
    QByteArray out;
    // The || runs left to right, which puts the name first and stops at the first failure. A call
    // of "go" with null arguments is 7, 2, g, o, 0.
    if (!StandardMessageCodec::writeValue(out, EncodableValue(call.method)) ||
        !StandardMessageCodec::writeValue(out, call.arguments)) {
        return std::nullopt;
    }
    return out;
}

std::optional<MethodCall> StandardMethodCodec::decodeCall(const QByteArray& message) {
    qsizetype pos = 0;
    auto method = StandardMessageCodec::readValue(message, pos);
    // A readable first value is not enough: a message that begins with a number is refused, since
    // it names no method.
    if (!method || method->asString() == nullptr) {
        return std::nullopt;
    }
    auto arguments = StandardMessageCodec::readValue(message, pos);
    if (!arguments || pos != message.size()) {
        return std::nullopt;
    }
    return MethodCall{*method->asString(), std::move(*arguments)};
}

std::optional<QByteArray> StandardMethodCodec::encodeResponse(const MethodResponse& response) {
    QByteArray out;
    switch (response.kind()) {
        case MethodResponse::Kind::NotImplemented:
            // An empty array is a real answer here, unlike nullopt, which means the response could
            // not be encoded.
            return out;
        case MethodResponse::Kind::Success:
            // Even a success without a value takes two bytes, 0 and 0, so it cannot be mistaken
            // for the empty answer.
            out.append(successByte);
            if (!StandardMessageCodec::writeValue(out, response.value())) {
                return std::nullopt;
            }
            return out;
        case MethodResponse::Kind::Error:
            out.append(errorByte);
            if (!StandardMessageCodec::writeValue(out, EncodableValue(response.errorCode())) ||
                !StandardMessageCodec::writeValue(out, EncodableValue(response.errorMessage())) ||
                !StandardMessageCodec::writeValue(out, response.details())) {
                return std::nullopt;
            }
            return out;
    }
    return std::nullopt;
}

std::optional<MethodResponse> StandardMethodCodec::decodeResponse(const QByteArray& envelope) {
    if (envelope.isEmpty()) {
        return MethodResponse::notImplemented();
    }
    // Starts behind the leading byte, which is checked separately.
    qsizetype pos = 1;
    if (envelope[0] == successByte) {
        auto value = StandardMessageCodec::readValue(envelope, pos);
        if (!value || pos != envelope.size()) {
            return std::nullopt;
        }
        return MethodResponse::success(std::move(*value));
    }
    if (envelope[0] == errorByte) {
        auto code = StandardMessageCodec::readValue(envelope, pos);
        // Each read depends on the one before, because pos means nothing after a failure. Having
        // details therefore proves that code and message exist too, which the checks below rely
        // on.
        auto message = code ? StandardMessageCodec::readValue(envelope, pos) : std::nullopt;
        auto details = message ? StandardMessageCodec::readValue(envelope, pos) : std::nullopt;
        if (!details || pos != envelope.size() || code->asString() == nullptr) {
            return std::nullopt;
        }
        // A null message is allowed by the format; it reads as empty text.
        const QString* text = message->asString();
        // Text or null passes; any other kind, such as a number, makes the envelope malformed.
        if (text == nullptr && !message->isNull()) {
            return std::nullopt;
        }
        // The envelope 1, 7, 1, x, 0, 0 becomes an error with code "x", an empty message and null
        // details.
        return MethodResponse::error(*code->asString(), text ? *text : QString(), std::move(*details));
    }
    return std::nullopt;
}

}  // namespace zivo::engine
