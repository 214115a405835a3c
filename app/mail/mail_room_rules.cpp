/*
 * Turns mail state into the texts and lists the mail room shows, from its arguments alone and
 * without keeping anything. The functions chain: mailSources() gives the accounts that can be
 * filtered by, keptFilter() tests the current filter against them, and what is left goes to
 * shownMails(). Malformed input gives an empty or shorter list, or a fallback value, instead of an
 * error.
 */
#include "app/mail/mail_room_rules.h"

#include "app/mail/mail_rules.h"

namespace zivo::mail {

QString sinceText(std::optional<Instant> then, Instant now) {
    if (!then) return QStringLiteral("not yet");
    // The cast drops the remainder: 119 seconds count as 1 minute, and 150 minutes later read as
    // "2 h ago".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(now - *then).count();
    if (minutes < 1) return QStringLiteral("just now");
    if (minutes > 59) return QString::number(minutes / 60) + QStringLiteral(" h ago");
    return QString::number(minutes) + QStringLiteral(" min ago");
}

Json mailSources(const Json& accounts, bool desktopMailEnabled) {
    Json out = Json::array();
    // Something other than an array, such as a missing member, gives an empty list.
    if (!accounts.is_array()) return out;
    for (const Json& account : accounts) {
        if (!account.is_object()) continue;
        if (json::member(account, "kind") == Json("apple") && !desktopMailEnabled) continue;
        out.push_back(account);
    }
    return out;
}

std::optional<QString> keptFilter(const std::optional<QString>& filter, const Json& sources) {
    if (!filter) return std::nullopt;
    // Compared as JSON text, so a source whose id is the number 7 does not match the filter "7".
    const Json id = json::fromQString(*filter);
    for (const Json& source : sources)
        if (json::member(source, "id") == id) return filter;
    return std::nullopt;
}

Json shownMails(const Json& mails, const std::optional<QString>& filter) {
    Json out = Json::array();
    if (!mails.is_array()) return out;
    const Json id = filter ? json::fromQString(*filter) : Json();
    for (const Json& mail : mails) {
        if (!mail.is_object()) continue;
        // With a filter set, a mail that names no account is left out; without one it is shown.
        if (filter && json::member(mail, "account") != id) continue;
        out.push_back(mail);
    }
    return out;
}

int portOf(const QString& field) {
    bool ok = false;
    const int port = field.trimmed().toInt(&ok);
    // " 143 " gives 143, while an empty field or "abc" gives 993, the usual port for IMAP over
    // TLS.
    return ok ? port : 993;
}

int wholeSetting(const Json& settings, const char* key, int fallback) {
    return json::truncatedInt(json::member(settings, key)).value_or(fallback);
}

QString aiSortedLine(const Json& state) {
    // With neither number in the state, the line starts "AI sorted 0 of 150 emails today."
    const int today = json::truncatedInt(json::member(json::member(state, "ai"), "today")).value_or(0);
    const int cap = wholeSetting(json::member(state, "settings"), "ai_daily_cap", 150);
    return QStringLiteral("AI sorted %1 of %2 emails today. Off: rules only.").arg(today).arg(cap);
}

MailAccess mailAccessOf(const QString& state) {
    if (state == u"granted") return {QStringLiteral("Zivo may read desktop mail."), MailAccessButton::none};
    if (state == u"denied")
        return {QStringLiteral("Desktop mail access is off. Turn it on for Zivo in Settings."),
                MailAccessButton::openSettings};
    if (state == u"notRunning")
        return {QStringLiteral("Desktop mail isn’t running. Zivo asks for access when it is open."),
                MailAccessButton::allow};
    // Also the answer for an empty or unknown state, so the user can still ask for access.
    return {QStringLiteral("Zivo needs your OK to read desktop mail."), MailAccessButton::allow};
}

QString accountTip(const Json& accounts, const QString& id) {
    const auto account = accountOf(accounts, id);
    QString address;
    if (account) {
        address = json::memberText(*account, "email");
    } else {
        const qsizetype colon = id.lastIndexOf(u':');
        // accountLabel() cuts an unlisted id in the same way, so for "imap:box" both are "box" and
        // the tip shows it once. A listed account nicknamed "Work" gets "Work · " before its
        // address.
        address = colon < 0 ? id : id.mid(colon + 1);
    }
    const QString label = accountLabel(accounts, id);
    return label != address ? label + QStringLiteral(" · ") + address : address;
}

}  // namespace zivo::mail
