/*
 * Holds the stateless rules behind the mail controller and the mail room: the body of an action
 * request, the age of the last check, looking up an account's data, label and colour by its id,
 * and the link that opens a new mail. The account functions take the whole account list and still
 * give a usable result for an id that is not in it.
 */
#include "app/mail/mail_rules.h"

#include <QUrl>

namespace zivo::mail {

Json actBody(const Json& request, const std::optional<QString>& lastKey) {
    Json body = Json::object();
    const Json& op = json::member(request, "op");
    body["op"] = op;
    const Json& key = json::member(request, "key");
    if (key.is_string()) {
        body["key"] = key;
    } else {
        // Such requests start afresh and must not be tied to the previous mail. With lastKey "k1",
        // an op "send" without a key goes out with "k1", while "summary" goes out without one.
        const bool asksAnew = !json::member(request, "query").is_null() || op == Json("read") ||
                              op == Json("summary") || op == Json("list");
        if (!asksAnew && lastKey) body["key"] = json::fromQString(*lastKey);
    }
    for (const char* name : {"query", "text", "draft", "confirmed", "account"}) {
        const Json& value = json::member(request, name);
        // Only null is left out, so an explicit false for "confirmed" is still sent.
        if (!value.is_null()) body[name] = value;
    }
    return body;
}

QString checkedText(const Json& lastCheck, Instant now) {
    if (!lastCheck.is_number()) return QStringLiteral("not checked yet");
    // lastCheck is in seconds, possibly with a fraction, counted from the same epoch as now. A
    // time ahead of now gives a negative age and reads as "checked just now".
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count() - lastCheck.get<double>();
    if (seconds < 60) return QStringLiteral("checked just now");
    const qint64 minutes = qint64(seconds / 60);
    if (minutes < 60) return QStringLiteral("checked %1 min ago").arg(minutes);
    const qint64 hours = minutes / 60;
    // 90000 seconds are 1500 minutes, then 25 hours, then "checked 1 d ago"; each division drops
    // its remainder.
    if (hours > 23) return QStringLiteral("checked %1 d ago").arg(hours / 24);
    return QStringLiteral("checked %1 h ago").arg(hours);
}

std::optional<Json> accountOf(const Json& accounts, const QString& id) {
    if (!accounts.is_array()) return std::nullopt;
    const Json wanted = json::fromQString(id);
    for (const Json& account : accounts) {
        // The first match wins if an id occurs twice, and the caller gets a copy.
        if (json::member(account, "id") == wanted) return account;
    }
    return std::nullopt;
}

QString accountLabel(const Json& accounts, const QString& id) {
    if (const auto account = accountOf(accounts, id)) {
        const QString nickname = json::memberText(*account, "nickname");
        // Blanks count as no nickname, but one with other characters is returned untrimmed.
        if (!nickname.trimmed().isEmpty()) return nickname;
        const Json& email = json::member(*account, "email");
        return email.is_string() ? json::toQString(email)
                                 : (email.is_null() ? QString() : QString::fromStdString(email.dump()));
    }
    // Cuts at the last colon: "imap:host:box" gives "box", and an id without a colon is used
    // whole.
    const qsizetype colon = id.lastIndexOf(u':');
    return colon < 0 ? id : id.mid(colon + 1);
}

int accountIndex(const Json& accounts, const QString& id) {
    if (!accounts.is_array()) return 0;
    const Json wanted = json::fromQString(id);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (json::member(accounts[i], "id") == wanted) return int(i);
    }
    // An unknown id gets the same index as the first account, and so its colour too.
    return 0;
}

QColor accountColor(const Json& accounts, const QString& id) {
    // The remainder keeps the index inside the table, so colours repeat when there are more
    // accounts than colours.
    return QColor::fromRgba(kAccountColors[std::size_t(accountIndex(accounts, id)) % kAccountColors.size()]);
}

QString mailtoLink(const QString& to, const QString& subject, const QString& body) {
    const auto component = [](const QString& text) {
        // The listed marks stay as they are. Characters that would split the link are encoded: "a
        // & b" becomes "a%20%26%20b", so an ampersand in the body cannot start a new field.
        return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
    };
    return QStringLiteral("mailto:") + component(to) + QStringLiteral("?subject=") + component(subject) +
           QStringLiteral("&body=") + component(body);
}

}  // namespace zivo::mail
