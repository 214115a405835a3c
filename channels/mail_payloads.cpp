/*
 * Converts each mail message between its struct and the channel's map. Every fromValue first turns
 * away a value that is not a map, then reads field by field through the small helpers at the top,
 * which replace a missing or wrongly typed field with a default instead of failing. Every toMap
 * writes through put under the same keys. The two directions are not always exact mirrors, since
 * some optional fields are left out and others are written as null.
 */
#include "channels/mail_payloads.h"

#include "channels/channel_values.h"

#include <algorithm>
#include <limits>

namespace zivo::channels::mail {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

// Map keys are EncodableValues themselves, so the Latin-1 name is wrapped before it is appended.
void put(EncodableMap& map, const char* name, EncodableValue value) {
    map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
}

// Only a Boolean true counts; the integer 1 or the text "true" reads as false. Flags such as
// `send` and `confirmed` therefore need an explicit true.
bool isTrue(const EncodableMap& map, const char* name) {
    return values::boolField(map, name).value_or(false);
}

// Takes texts only, without textField's conversion: an id sent as the integer 42 reads as empty,
// not as "42".
QString textOrEmpty(const EncodableMap& map, const char* name) {
    return values::optionalTextField(map, name).value_or(QString());
}

// The texts of a list, in order; elements of another kind are dropped.
QStringList textsOf(const EncodableList& list) {
    QStringList texts;
    for (const EncodableValue& element : list) {
        if (const QString* text = element.asString()) texts.append(*text);
    }
    return texts;
}

EncodableValue textList(const QStringList& texts) {
    EncodableList list;
    // Qt's size() is signed while reserve takes an unsigned count, hence the cast.
    list.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) list.emplace_back(text);
    return EncodableValue(std::move(list));
}

}  // namespace

std::optional<Status> Status::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    return Status{isTrue(map, key::kRunning), isTrue(map, key::kInstalled)};
}

EncodableMap Status::toMap() const {
    EncodableMap map;
    put(map, key::kRunning, EncodableValue(running));
    put(map, key::kInstalled, EncodableValue(installed));
    return map;
}

std::optional<FetchRequest> FetchRequest::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // Starts from the struct's defaults, so a map without a usable limit keeps kDefaultFetchLimit,
    // 30.
    FetchRequest request;
    request.known = textsOf(values::listOrEmpty(values::field(map, key::kKnown)));
    if (const EncodableValue* limit = values::field(map, key::kLimit)) {
        // integerOf rather than truncatedOf, so 12.0 leaves the default in place. Zero and
        // negative integers pass through as they came; with a 32-bit int, 3000000000 becomes
        // 2147483647.
        if (const auto n = values::integerOf(*limit)) {
            // The script bounds the limit far tighter, so any value past int's range ends the same.
            request.limit =
                int(std::clamp<std::int64_t>(*n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
    }
    request.launch = isTrue(map, key::kLaunch);
    return request;
}

EncodableMap FetchRequest::toMap() const {
    EncodableMap map;
    put(map, key::kKnown, textList(known));
    // Written as an integer on purpose: fromValue would ignore a real and fall back to the
    // default.
    put(map, key::kLimit, EncodableValue(std::int32_t(limit)));
    put(map, key::kLaunch, EncodableValue(launch));
    return map;
}

// A map without an id still gives a message, with an empty id, so a caller that depends on the id
// has to check it.
std::optional<InboxMessage> InboxMessage::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    InboxMessage message;
    message.id = textOrEmpty(map, key::kId);
    message.read = isTrue(map, key::kRead);
    // Accepts integers as well as reals, and a missing date reads as 0. toMap writes a real either
    // way.
    message.date = values::numberField(map, key::kDate).value_or(0);
    message.subject = textOrEmpty(map, key::kSubject);
    message.sender = textOrEmpty(map, key::kSender);
    message.to = textsOf(values::listOrEmpty(values::field(map, key::kTo)));
    message.account = textOrEmpty(map, key::kAccount);
    message.headers = textOrEmpty(map, key::kHeaders);
    message.snippet = textOrEmpty(map, key::kSnippet);
    message.me = textOrEmpty(map, key::kMe);
    return message;
}

EncodableMap InboxMessage::toMap() const {
    EncodableMap map;
    put(map, key::kId, EncodableValue(id));
    put(map, key::kRead, EncodableValue(read));
    put(map, key::kDate, EncodableValue(date));
    put(map, key::kSubject, EncodableValue(subject));
    put(map, key::kSender, EncodableValue(sender));
    put(map, key::kTo, textList(to));
    put(map, key::kAccount, EncodableValue(account));
    put(map, key::kHeaders, EncodableValue(headers));
    put(map, key::kSnippet, EncodableValue(snippet));
    put(map, key::kMe, EncodableValue(me));
    return map;
}

std::optional<FetchAnswer> FetchAnswer::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    FetchAnswer answer;
    answer.running = isTrue(map, key::kRunning);
    answer.error = values::optionalTextField(map, key::kError);
    for (const EncodableValue& message : values::listOrEmpty(values::field(map, key::kMessages))) {
        // Keeps the raw value instead of an InboxMessage, so keys that InboxMessage does not read
        // survive; a caller that wants the fields runs InboxMessage::fromValue on each element.
        if (message.asMap()) answer.messages.push_back(message);
    }
    // Checks for a list itself instead of using listOrEmpty, which would turn a missing `me` into
    // an empty list. An empty list that did arrive is kept as a present, empty value, distinct
    // from none.
    if (const EncodableValue* me = values::field(map, key::kMe); me && me->asList()) answer.me = textsOf(*me->asList());
    return answer;
}

EncodableMap FetchAnswer::toMap() const {
    EncodableMap map;
    put(map, key::kRunning, EncodableValue(running));
    // Written even when empty, unlike the two optional fields after it.
    put(map, key::kMessages, EncodableValue(messages));
    if (error) put(map, key::kError, EncodableValue(*error));
    if (me) put(map, key::kMe, textList(*me));
    return map;
}

std::optional<MessageId> MessageId::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    // An empty map gives an empty id rather than none, so a present result does not mean there is
    // an id to act on.
    return MessageId{textOrEmpty(*value.asMap(), key::kId)};
}

EncodableMap MessageId::toMap() const {
    EncodableMap map;
    put(map, key::kId, EncodableValue(id));
    return map;
}

std::optional<OpenUrl> OpenUrl::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    return OpenUrl{textOrEmpty(*value.asMap(), key::kUrl)};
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
    request.id = textOrEmpty(map, key::kId);
    request.body = textOrEmpty(map, key::kBody);
    request.send = isTrue(map, key::kSend);
    request.confirmed = isTrue(map, key::kConfirmed);
    return request;
}

// Not an exact mirror of fromValue: with `send` false and `confirmed` true, `confirmed` is left
// out and reads back as false.
EncodableMap ReplyRequest::toMap() const {
    EncodableMap map;
    put(map, key::kId, EncodableValue(id));
    put(map, key::kBody, EncodableValue(body));
    put(map, key::kSend, EncodableValue(send));
    // The host sends only when told both; a draft says nothing of confirmation.
    if (send) put(map, key::kConfirmed, EncodableValue(confirmed));
    return map;
}

std::optional<MarkReadAnswer> MarkReadAnswer::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    return MarkReadAnswer{isTrue(map, key::kOk), values::optionalTextField(map, key::kError)};
}

EncodableMap MarkReadAnswer::toMap() const {
    EncodableMap map;
    put(map, key::kOk, EncodableValue(ok));
    // The key stays in the map with a null value, where FetchAnswer would drop it. Null is not a
    // text, so fromValue reads it as none again.
    put(map, key::kError, error ? EncodableValue(*error) : EncodableValue());
    return map;
}

// Built by hand because a default MarkReadAnswer or ActionAnswer would also write a null `error`.
// Both of their fromValue methods read this map as a plain failure without a sentence.
EncodableMap refusedActionMap() {
    EncodableMap map;
    put(map, key::kOk, EncodableValue(false));
    return map;
}

std::optional<ActionAnswer> ActionAnswer::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // Reads markRead's map too: `ok` true with a null `error` and no `sent` becomes true, false
    // and none.
    return ActionAnswer{isTrue(map, key::kOk), isTrue(map, key::kSent), values::optionalTextField(map, key::kError)};
}

EncodableMap ActionAnswer::toMap() const {
    EncodableMap map;
    put(map, key::kOk, EncodableValue(ok));
    // Written even when false, so a reply that only opened a draft still carries the key.
    put(map, key::kSent, EncodableValue(sent));
    put(map, key::kError, error ? EncodableValue(*error) : EncodableValue());
    return map;
}

}  // namespace zivo::channels::mail
