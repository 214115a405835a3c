#pragma once

#include "engine/encodable_value.h"

#include <QString>

namespace zivo::engine {

// The three ways a method call can be answered. Not-implemented is the empty
// answer: what a channel without a handler, or a handler that does not know
// the method, gives.
class MethodResponse {
public:
    enum class Kind { Success, Error, NotImplemented };

    static MethodResponse success(EncodableValue value = {}) {
        MethodResponse r(Kind::Success);
        r.value_ = std::move(value);
        return r;
    }
    static MethodResponse error(QString code, QString message = {}, EncodableValue details = {}) {
        MethodResponse r(Kind::Error);
        r.code_ = std::move(code);
        r.message_ = std::move(message);
        r.value_ = std::move(details);
        return r;
    }
    static MethodResponse notImplemented() { return MethodResponse(Kind::NotImplemented); }

    Kind kind() const { return kind_; }
    bool isSuccess() const { return kind_ == Kind::Success; }
    bool isError() const { return kind_ == Kind::Error; }
    bool isNotImplemented() const { return kind_ == Kind::NotImplemented; }

    // The result of a success, the details of an error.
    const EncodableValue& value() const { return value_; }
    const EncodableValue& details() const { return value_; }
    const QString& errorCode() const { return code_; }
    const QString& errorMessage() const { return message_; }

    bool operator==(const MethodResponse& other) const = default;

private:
    explicit MethodResponse(Kind kind) : kind_(kind) {}

    Kind kind_;
    EncodableValue value_;
    QString code_;
    QString message_;
};

const char* responseKindName(MethodResponse::Kind kind);

}  // namespace zivo::engine
