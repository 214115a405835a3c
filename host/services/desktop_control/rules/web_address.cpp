/*
 * Checks and builds web addresses and words the reply once a page is opened. Text goes through a
 * length limit and a strict parse first, and the scheme and host rules are a separate test on the
 * parsed result, so an ftp address can parse and still be refused.
 */
#include "host/services/desktop_control/rules/web_address.h"

#include "host/services/desktop_control/rules/graphemes.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zivo::host::desktop_control {

std::optional<QUrl> webAddressOf(const QString& text) {
    if (graphemeCount(text) > kAddressTextLimit) return std::nullopt;
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.isEmpty()) return std::nullopt;
    return address;
}

bool isNormalWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    return !address.host().isEmpty() && address.userName().isEmpty() && address.password().isEmpty();
}

std::optional<QUrl> searchAddress(const QString& query, const QString& host) {
    if (query.isEmpty() || graphemeCount(query) > kSearchQueryLimit) return std::nullopt;
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(host);
    address.setPath(QStringLiteral("/search"));
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("q"), query);
    address.setQuery(items);
    // QUrlQuery leaves a plus sign as it is, so it is escaped by hand after encoding: "a+b c"
    // gives "q=a+b%20c", then "q=a%2Bb%20c".
    QString encoded = address.query(QUrl::FullyEncoded);
    encoded.replace(u'+', QLatin1String("%2B"));
    address.setQuery(encoded, QUrl::TolerantMode);
    return address;
}

QString openedReply(const QString& addressText) {
    // The host as the user wrote it: the address type folds its case.
    QString host = addressText;
    const qsizetype schemeEnd = host.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) host = host.mid(schemeEnd + 3);
    // Path, query and fragment go before the "@" search, so an "@" in a path is not taken for the
    // end of a user name.
    const qsizetype authorityEnd = host.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (authorityEnd >= 0) host.truncate(authorityEnd);
    const qsizetype at = host.lastIndexOf(u'@');
    if (at >= 0) host = host.mid(at + 1);
    // A bracketed IPv6 host has colons of its own, so cutting at the first one would break it.
    if (!host.startsWith(u'[')) {
        const qsizetype colon = host.indexOf(u':');
        if (colon >= 0) host.truncate(colon);
    }
    if (host.startsWith(QLatin1String("www."))) host = host.mid(4);
    return QStringLiteral("Opened %1.").arg(host);
}

}  // namespace zivo::host::desktop_control
