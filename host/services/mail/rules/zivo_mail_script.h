#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::host::mail {

// One inbox message as the fetch script wrote it, ready for the channel.
struct MailMessage {
    QString id;
    bool read = false;
    double date = 0;  // seconds since 1970
    QString subject;
    QString sender;
    QStringList to;
    QString account;
    QString headers;
    QString snippet;
    QString me;  // the first own address known when the record was read
    bool operator==(const MailMessage&) const = default;
};

struct FetchOutput {
    QStringList me;
    std::vector<MailMessage> messages;
};

// The scripts the mail bridge hands its interpreter and the reading of what
// the fetch script prints. Every outside text enters a script only through
// `quote`, so no id or body can change what a script does.
namespace script {

inline constexpr QChar kRecordSeparator = QChar(0x1e);
inline constexpr QChar kFieldSeparator = QChar(0x1f);

inline constexpr int kLongestKnownList = 400;

// A string literal of the script language holding exactly `text`.
QString quote(const QString& text);

// Lists the newest `limit` inbox messages (1..100): a K record for each known
// id, an N record with details for the first `details` (0..30) others, after
// an ME record of the user's own addresses.
QString fetch(const QStringList& known, int limit, int details);
// Prints "missing" or "ok".
QString markRead(const QString& id);
// Opens a reply draft, or sends it when `send`; prints "missing" or "ok".
QString reply(const QString& id, const QString& body, bool send);

// Never fails: malformed records are skipped.
FetchOutput parse(const QString& output, const QDateTime& now);

}  // namespace script
}  // namespace zivo::host::mail
