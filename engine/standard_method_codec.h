#pragma once

#include "engine/method_call.h"
#include "engine/method_response.h"

#include <QByteArray>

#include <optional>

namespace zivo::engine {

// A call is the method name followed by its arguments. An answer envelope is
// 0 + value for success, 1 + code + message + details for an error, and
// empty for not-implemented.
class StandardMethodCodec {
public:
    static std::optional<QByteArray> encodeCall(const MethodCall& call);
    static std::optional<MethodCall> decodeCall(const QByteArray& message);

    static std::optional<QByteArray> encodeResponse(const MethodResponse& response);
    // A malformed envelope decodes to nothing; the caller decides what that means.
    static std::optional<MethodResponse> decodeResponse(const QByteArray& envelope);
};

}  // namespace zivo::engine
