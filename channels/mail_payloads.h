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

// status's answer: whether the mail program runs and whether it is there.
struct Status {
    bool running = false;
    bool installed = false;

    static std::optional<Status> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const Status&) const = default;
};

// fetch: the ids the app already keeps, how many messages to read, and
// whether the mail program may be started for it.
struct FetchRequest {
    QStringList known;  // elements that are not texts are dropped
    // Any integer, past int's range clamped to it; a real or another kind
    // reads as the default.
    int limit = kDefaultFetchLimit;
    bool launch = false;

    static std::optional<FetchRequest> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const FetchRequest&) const = default;
};

// One message of the inbox as fetch answers it.
struct InboxMessage {
    QString id;
    bool read = false;
    double date = 0;  // seconds since 1970
    QString subject;
    QString sender;
    QStringList to;  // elements that are not texts are dropped
    QString account;
    QString headers;
    QString snippet;
    QString me;  // the first own address known when the message was read

    static std::optional<InboxMessage> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const InboxMessage&) const = default;
};

// fetch's answer: whether the mail program ran, why not, the inbox's
// message maps, passed on unchanged (elements that are not maps dropped),
// and the user's own addresses once the inbox was read. Neither `error` nor
// `me` is written when it is none.
struct FetchAnswer {
    bool running = false;
    std::optional<QString> error;
    engine::EncodableList messages;
    std::optional<QStringList> me = std::nullopt;  // elements that are not texts are dropped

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

// markRead's answer once its script ran: whether the message is marked,
// and the sentence of why not (null when there is none).
struct MarkReadAnswer {
    bool ok = false;
    std::optional<QString> error;

    static std::optional<MarkReadAnswer> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const MarkReadAnswer&) const = default;
};

// markRead's and reply's answer to arguments the host will not act on: `ok`
// false alone, since nothing ran that could say why.
engine::EncodableMap refusedActionMap();

// The answer of markRead and reply as the app reads both (markRead's has no
// `sent`, so it reads as false); reply's answer once its script ran, the
// error null when there is no sentence.
struct ActionAnswer {
    bool ok = false;
    bool sent = false;
    std::optional<QString> error;

    static std::optional<ActionAnswer> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const ActionAnswer&) const = default;
};

}  // namespace zivo::channels::mail
