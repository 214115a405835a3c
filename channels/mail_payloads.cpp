#include "channels/mail_payloads.h"

#include "channels/channel_values.h"

namespace zivo::channels::mail {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

void put(EncodableMap& map, const char* name, EncodableValue value) {
    map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
}

bool isTrue(const EncodableMap& map, const char* name) {
    return values::boolField(map, name).value_or(false);
}

}  // namespace

std::optional<FetchRequest> FetchRequest::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    FetchRequest request;
    for (const EncodableValue& id : values::listOrEmpty(values::field(map, key::kKnown))) {
        if (const QString* text = id.asString()) request.known.append(*text);
    }
    if (const EncodableValue* limit = values::field(map, key::kLimit)) {
        if (const auto n = values::integerOf(*limit); n && *n >= 0 && *n <= INT32_MAX) request.limit = int(*n);
    }
    request.launch = isTrue(map, key::kLaunch);
    return request;
}

EncodableMap FetchRequest::toMap() const {
    EncodableList ids;
    for (const QString& id : known) ids.push_back(EncodableValue(id));
    EncodableMap map;
    put(map, key::kKnown, EncodableValue(std::move(ids)));
    put(map, key::kLimit, EncodableValue(std::int32_t(limit)));
    put(map, key::kLaunch, EncodableValue(launch));
    return map;
}

std::optional<FetchAnswer> FetchAnswer::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    FetchAnswer answer;
    answer.running = isTrue(map, key::kRunning);
    answer.error = values::optionalTextField(map, key::kError);
    for (const EncodableValue& message : values::listOrEmpty(values::field(map, key::kMessages))) {
        if (message.asMap()) answer.messages.push_back(message);
    }
    return answer;
}

EncodableMap FetchAnswer::toMap() const {
    EncodableMap map;
    put(map, key::kRunning, EncodableValue(running));
    put(map, key::kError, error ? EncodableValue(*error) : EncodableValue());
    put(map, key::kMessages, EncodableValue(messages));
    return map;
}

std::optional<MessageId> MessageId::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    return MessageId{values::optionalTextField(*value.asMap(), key::kId).value_or(QString())};
}

EncodableMap MessageId::toMap() const {
    EncodableMap map;
    put(map, key::kId, EncodableValue(id));
    return map;
}

std::optional<OpenUrl> OpenUrl::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    return OpenUrl{values::optionalTextField(*value.asMap(), key::kUrl).value_or(QString())};
}

EncodableMap OpenUrl::toMap() const {
    EncodableMap map;
    put(map, key::kUrl, EncodableValue(url));
    return map;
}

std::optional<ReplyRequest> ReplyRequest::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    ReplyRequest request;
    request.id = values::optionalTextField(map, key::kId).value_or(QString());
    request.body = values::optionalTextField(map, key::kBody).value_or(QString());
    request.send = isTrue(map, key::kSend);
    request.confirmed = isTrue(map, key::kConfirmed);
    return request;
}

EncodableMap ReplyRequest::toMap() const {
    EncodableMap map;
    put(map, key::kId, EncodableValue(id));
    put(map, key::kBody, EncodableValue(body));
    put(map, key::kSend, EncodableValue(send));
    // The host sends only when told both; a draft says nothing of confirmation.
    if (send) put(map, key::kConfirmed, EncodableValue(confirmed));
    return map;
}

std::optional<ActionAnswer> ActionAnswer::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    return ActionAnswer{isTrue(map, key::kOk), isTrue(map, key::kSent), values::optionalTextField(map, key::kError)};
}

EncodableMap ActionAnswer::toMap() const {
    EncodableMap map;
    put(map, key::kOk, EncodableValue(ok));
    put(map, key::kSent, EncodableValue(sent));
    put(map, key::kError, error ? EncodableValue(*error) : EncodableValue());
    return map;
}

}  // namespace zivo::channels::mail
