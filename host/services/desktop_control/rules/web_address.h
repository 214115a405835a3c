#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zivo::host::desktop_control {

// Limits in user-perceived characters.
inline constexpr qsizetype kAddressTextLimit = 2000;
inline constexpr qsizetype kSearchQueryLimit = 500;

// The address an open_url names: none when the text is longer than the limit
// or does not parse. Whether it may be opened is `isNormalWebAddress`'s call.
std::optional<QUrl> webAddressOf(const QString& text);

// An http or https address (the scheme in any case) with a host and with
// neither a user name nor a password.
bool isNormalWebAddress(const QUrl& address);

// The search page for a query on `host`: the words in the query item `q`,
// spaces as "%20" and plus signs as "%2B" (a bare "+" reads as a space there).
// None for an empty query or one longer than the limit.
std::optional<QUrl> searchAddress(const QString& query, const QString& host);

// The sentence for a page loaded in the tab in use: "Opened " and the host as
// written, less one leading "www." (in lower case only).
QString openedReply(const QString& addressText);

}  // namespace zivo::host::desktop_control
