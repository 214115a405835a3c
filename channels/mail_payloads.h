#pragma once

#include "channels/mail_channel.h"
#include "engine/encodable_value.h"

#include <QString>
#include <QStringList>

#include <optional>

// The messages of `zivo/mail` that carry a map, as values of their own with
// their conversion to and from the channel's map. A value that is not a map
// at all reads as none; fields of the wrong kind read as missing.
namespace zivo::channels::mail {

// fetch: the ids the app already keeps, how many messages to read, and
// whether the mail program may be started for it.
struct FetchRequest {
    QStringList known;  // elements that are not texts are dropped
    int limit = kDefaultFetchLimit;
    bool launch = false;

    static std::optional<FetchRequest> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const FetchRequest&) const = default;
};

// fetch's answer: whether the mail program ran, why not, and the inbox's
// message maps, passed on unchanged (elements that are not maps dropped).
struct FetchAnswer {
    bool running = false;
    std::optional<QString> error;
    engine::EncodableList messages;

    static std::optional<FetchAnswer> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const FetchAnswer&) const = default;
};

// markRead and open: one message by its id.
struct MessageId {
    QString id;

    static std::optional<MessageId> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const MessageId&) const = default;
};

// openURL: the link to open.
struct OpenUrl {
    QString url;

    static std::optional<OpenUrl> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const OpenUrl&) const = default;
};

// reply: the message answered, the reply's text, and whether to send it.
struct ReplyRequest {
    QString id;
    QString body;
    bool send = false;
    bool confirmed = false;

    static std::optional<ReplyRequest> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const ReplyRequest&) const = default;
};

// The answer of markRead (`sent` unused) and reply.
struct ActionAnswer {
    bool ok = false;
    bool sent = false;
    std::optional<QString> error;

    static std::optional<ActionAnswer> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const ActionAnswer&) const = default;
};

}  // namespace zivo::channels::mail
