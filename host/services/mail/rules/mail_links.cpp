#include "host/services/mail/rules/mail_links.h"

#include <QTextBoundaryFinder>

namespace zivo::host::mail {

bool atMostCharacters(const QString& text, int limit) {
    // Every character is at least one UTF-16 unit.
    if (text.size() <= limit) return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > limit) return false;
    }
    return true;
}

bool validId(const QString& id) {
    return !id.isEmpty() && atMostCharacters(id, kLongestId);
}

QString messageLink(const QString& id) {
    qsizetype start = 0;
    qsizetype end = id.size();
    const auto bracket = [](QChar c) { return c == u'<' || c == u'>'; };
    while (start < end && bracket(id[start])) ++start;
    while (end > start && bracket(id[end - 1])) --end;
    // The characters a URL path allows as they are; everything else, the
    // per cent sign included, is encoded.
    const QByteArray encoded = id.mid(start, end - start).toUtf8().toPercentEncoding("!$&'()*+,;=:@/");
    return QStringLiteral("message://%3c") + QString::fromLatin1(encoded) + QStringLiteral("%3e");
}

bool openableLink(const QString& url) {
    if (!atMostCharacters(url, kLongestLink)) return false;
    // A URL holds no white space or control characters; a message link's
    // authority is percent-encoded, which a host-name parser would refuse.
    for (const QChar c : url) {
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    }
    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0) return false;
    const QString scheme = url.left(colon).toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("mailto") || scheme == QLatin1String("message");
}

}  // namespace zivo::host::mail
