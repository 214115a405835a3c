/*
 * Builds the AppleScript programs that list inbox messages, mark one as read or reply to one, and
 * turns the printed listing back into messages. `fetch` and `parse` are two ends of one format:
 * character 30 ends a record and character 31 parts its fields, so tags and field order must
 * change on both sides together. Nothing here runs a script or keeps state between calls.
 */
#include "host/services/mail/rules/zivo_mail_script.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zivo::host::mail::script {
namespace {

// Trims white space and line breaks at both ends.
QString trimmed(const QString& text) {
    return text.trimmed();
}

// Only spaces and tabs: an address piece keeps any other character.
QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// A negative, unreadable or endless age counts as none.
double ageSeconds(const QString& field) {
    // The C locale reads a point as the decimal mark whatever the user's settings. Refusing group
    // separators makes `1,000` unreadable, so it gives 0 and not 1000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double age = c.toDouble(field, &ok);
    return ok && std::isfinite(age) && age >= 0 ? age : 0;
}

// Belongs inside a tell block. It ends the script early when no message matches, so the lines
// after it may rely on `item 1 of found`.
QString findLines(const QString& id) {
    return QStringLiteral(
               "  set found to (messages of inbox whose message id is %1)\n"
               "  if (count of found) is 0 then return \"missing\"\n")
        .arg(quote(id));
}

}  // namespace

QString quote(const QString& text) {
    QString escaped = text;
    // Backslashes go first. Done after the quotes, this step would double the backslash just put
    // before a quote: `a"b` would become `a\\"b`, whose quote ends the literal early.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString fetch(const QStringList& known, int limit, int details) {
    QStringList quoted;
    // The script treats messages whose ids are cut off here as unknown ones.
    const qsizetype count = std::min<qsizetype>(known.size(), kLongestKnownList);
    quoted.reserve(count);
    for (qsizetype i = 0; i < count; ++i) quoted.push_back(quote(known[i]));
    const int window = std::clamp(limit, 1, 100);
    const int detailed = std::clamp(details, 0, 30);

    QString text;
    // `clean` splits a text at both separator characters and joins the pieces with spaces, so a
    // subject or body that holds one cannot start a false field or record.
    text += QStringLiteral(
        "on clean(t)\n"
        "  set t to t as text\n"
        "  set AppleScript's text item delimiters to {character id 30, character id 31}\n"
        "  set parts to text items of t\n"
        "  set AppleScript's text item delimiters to \" \"\n"
        "  set t to parts as text\n"
        "  set AppleScript's text item delimiters to \"\"\n"
        "  return t\n"
        "end clean\n"
        "set US to character id 31\n"
        "set RS to character id 30\n");
    text += QStringLiteral("set knownIds to {") + quoted.join(QStringLiteral(", ")) + QStringLiteral("}\n");
    text += QStringLiteral(
        "set out to \"\"\n"
        "tell application \"Mail\"\n"
        "  set mine to {}\n"
        "  try\n"
        "    repeat with a in accounts\n"
        "      set mine to mine & (email addresses of a)\n"
        "    end repeat\n"
        "  end try\n"
        "  set AppleScript's text item delimiters to \",\"\n"
        "  set out to \"ME\" & US & (mine as text) & RS\n"
        "  set AppleScript's text item delimiters to \"\"\n"
        "  set n to count of messages of inbox\n"
        "  if n is 0 then return out\n");
    // The inbox may be sorted either way, so the script compares the dates of its first and last
    // message. With 500 messages and a window of 30 it takes 1 to 30 when the first is the newer,
    // otherwise 471 to 500.
    text += QStringLiteral("  set L to %1\n").arg(window);
    text += QStringLiteral(
        "  if n < L then set L to n\n"
        "  if (date received of message 1 of inbox) is greater than or equal to (date received of message n of "
        "inbox) then\n"
        "    set msgs to messages 1 thru L of inbox\n"
        "  else\n"
        "    set msgs to messages (n - L + 1) thru n of inbox\n"
        "  end if\n"
        "  set nowDate to current date\n"
        "  set detailCount to 0\n"
        "  repeat with m in msgs\n"
        "    set mid to message id of m\n"
        "    if knownIds contains mid then\n"
        "      set out to out & \"K\" & US & my clean(mid) & US & (read status of m) & RS\n");
    // Past this count an unknown message gets no record at all: 20 unknown ones with a limit of 12
    // print 12.
    text += QStringLiteral("    else if detailCount < %1 then\n").arg(detailed);
    // The N record prints ten fields in the order `parse` indexes them. Headers, body, recipients
    // and account are each read in their own `try`, so a failure leaves an empty field and does
    // not shift the others.
    text += QStringLiteral(
        "      set detailCount to detailCount + 1\n"
        "      set ago to nowDate - (date received of m)\n"
        "      set hdrs to \"\"\n"
        "      try\n"
        "        set hdrs to all headers of m\n"
        "        if length of hdrs > 3000 then set hdrs to text 1 thru 3000 of hdrs\n"
        "      end try\n"
        "      set body to \"\"\n"
        "      try\n"
        "        set body to content of m\n"
        "        if length of body > 700 then set body to text 1 thru 700 of body\n"
        "      end try\n"
        "      set toList to \"\"\n"
        "      try\n"
        "        set AppleScript's text item delimiters to \",\"\n"
        "        set toList to (address of to recipients of m) as text\n"
        "      end try\n"
        "      set AppleScript's text item delimiters to \"\"\n"
        "      set acct to \"\"\n"
        "      try\n"
        "        set acct to name of account of mailbox of m\n"
        "      end try\n"
        "      set out to out & \"N\" & US & my clean(mid) & US & (read status of m) & US & ago & US & "
        "my clean(subject of m) & US & my clean(sender of m) & US & my clean(toList) & US & my clean(acct) & US & "
        "my clean(hdrs) & US & my clean(body) & RS\n"
        "    end if\n"
        "  end repeat\n"
        "end tell\n"
        "return out\n");
    return text;
}

QString markRead(const QString& id) {
    return QStringLiteral("tell application \"Mail\"\n") + findLines(id) +
           QStringLiteral(
               "  set read status of item 1 of found to true\n"
               "  return \"ok\"\n"
               "end tell\n");
}

QString reply(const QString& id, const QString& body, bool send) {
    QString text = QStringLiteral("tell application \"Mail\"\n") + findLines(id);
    text += QStringLiteral("  set r to reply (item 1 of found) %1 opening window\n")
                .arg(send ? QStringLiteral("without") : QStringLiteral("with"));
    // The body is appended, not passed through `arg`, so a percent sign in it stays plain text.
    text += QStringLiteral("  set content of r to ") + quote(body) + u'\n';
    text += send ? QStringLiteral("  send r\n") : QStringLiteral("  activate\n");
    text += QStringLiteral("  return \"ok\"\nend tell\n");
    return text;
}

// Relies on the ME record coming first: each message takes its own address from what has been read
// so far, and an N record ahead of it would get an empty one.
FetchOutput parse(const QString& output, const QDateTime& now) {
    FetchOutput result;
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    for (const QString& record : output.split(kRecordSeparator)) {
        // A split gives at least one piece, so `fields[0]` exists even for the empty text after
        // the last separator. Trimming removes the line break printed at the end.
        QStringList fields = record.split(kFieldSeparator);
        for (QString& field : fields) field = trimmed(field);
        if (fields[0] == QLatin1String("ME") && fields.size() >= 2) {
            QStringList me;
            for (const QString& piece : fields[1].split(u',', Qt::SkipEmptyParts)) {
                const QString address = trimSpacesAndTabs(piece).toLower();
                if (!address.isEmpty()) me.push_back(address);
            }
            result.me = me;
        } else if (fields[0] == QLatin1String("N") && fields.size() >= 10 && !fields[1].isEmpty()) {
            // Ten fields are the tag and nine values. A shorter record or one without an id is
            // dropped, since nothing could refer to it later.
            channels::mail::InboxMessage message;
            message.id = fields[1];
            message.read = fields[2] == QLatin1String("true");
            // The script prints an age in seconds, not a date, so no date format has to be read:
            // at 1800000000 an age of 10 gives 1799999990.
            message.date = nowSeconds - ageSeconds(fields[3]);
            message.subject = fields[4];
            message.sender = fields[5];
            for (const QString& piece : fields[6].split(u',', Qt::SkipEmptyParts)) {
                message.to.push_back(trimSpacesAndTabs(piece).toLower());
            }
            message.account = fields[7];
            message.headers = fields[8];
            message.snippet = fields[9];
            message.me = result.me.isEmpty() ? QString() : result.me.first();
            result.messages.push_back(std::move(message));
        }
    }
    return result;
}

}  // namespace zivo::host::mail::script
