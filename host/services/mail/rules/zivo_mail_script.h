#pragma once

#include "channels/mail_payloads.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::host::mail {

// The fetch script's output: the user's own addresses and the new messages,
// each as the channel carries it.
struct FetchOutput {
    QStringList me;
    std::vector<channels::mail::InboxMessage> messages;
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
