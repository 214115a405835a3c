/*
 * Builds mail items from sender text or backend JSON and words the message that announces them.
 * Both factories end in MailItem::of, so the first name is derived in one place. The delivery text
 * then relies on that name never being empty and uses it to group mails by sender.
 */
#include "app/assistant/mail_item.h"

#include <QStringList>

namespace zivo::assistant {

MailItem MailItem::of(QString key, QString from, QString summary) {
    // The trimmed copy serves only to find the name; the item keeps the sender as it was given.
    const QString sender = from.trimmed();
    QString first;
    if (sender.contains(u'@')) {
        first = sender.section(u'@', 0, 0);
    } else if (!sender.isEmpty()) {
        first = sender.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    // Also reached by an address with nothing before the at sign, such as "@example.com".
    if (first.isEmpty()) first = QStringLiteral("Someone");
    return MailItem{std::move(key), std::move(from), std::move(first), std::move(summary)};
}

MailItem MailItem::fromDescribed(const Json& mail) {
    const Json& summary = json::member(mail, "summary");
    QString text = json::memberText(mail, "summary");
    if (!summary.is_string() || text.trimmed().isEmpty()) text = json::memberText(mail, "subject");
    return of(json::memberText(mail, "key"), json::memberText(mail, "from_name"), std::move(text));
}

MailDeliveryText mailDeliveryText(const std::vector<MailItem>& items) {
    if (items.size() == 1) {
        const MailItem& mail = items.front();
        const QString summary = mail.summary.trimmed();
        return {summary.isEmpty() ? QStringLiteral("New email") : summary, mail.firstName, true};
    }
    QStringList names;
    for (const MailItem& mail : items) {
        // Names are listed once, but the count stays that of the mails: two from Anna and one from
        // Ben give "3 important emails, from Anna and Ben."
        if (!names.contains(mail.firstName)) names.append(mail.firstName);
    }
    const bool others = names.size() > 3;
    const QStringList shown = names.mid(0, 3);
    QString joined = shown.join(QStringLiteral(", "));
    // The last name is joined with "and" instead of a comma; a single name stays as it is.
    if (shown.size() > 1) {
        joined = QStringList(shown.mid(0, shown.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                 shown.last();
    }
    const QString count = QString::number(items.size());
    QString text = count + QStringLiteral(" important emails, from ") + joined;
    if (others) text += QStringLiteral(" and others");
    text += u'.';
    return {text, count + QStringLiteral(" emails"), false};
}

}  // namespace zivo::assistant
