#pragma once

// What the mail controller decides without asking anyone: the body of a mail
// operation, how long ago an account was checked, how accounts are named and
// coloured, and the mailto link of a reply draft.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace zivo::mail {

// The `/mail/act` body for a request: `op`, then `key` (the request's text
// key; without one, `lastKey` unless the request asks something new: it has a
// query, or its op is "read", "summary" or "list"), then `query`, `text`,
// `draft`, `confirmed` and `account` where the request has them and they are
// not null.
Json actBody(const Json& request, const std::optional<QString>& lastKey);

// "not checked yet" when the last check is not a number of epoch seconds,
// else "checked just now", "checked 5 min ago", "checked 3 h ago" or
// "checked 2 d ago" (whole units; a time ahead of now reads as just now).
QString checkedText(const Json& lastCheck, Instant now);

// The colours that tell accounts apart, by their position modulo six.
inline constexpr std::array<QRgb, 6> kAccountColors = {0xFF4285F4, 0xFFE0803A, 0xFF26A58B,
                                                       0xFF9C5FE0, 0xFFD9467A, 0xFF8D9A2B};

// The account map of `id` in the state's account list, or nothing.
std::optional<Json> accountOf(const Json& accounts, const QString& id);
// The account's nickname when it is not blank, else its address; for an id
// not listed, the part after its last ":".
QString accountLabel(const Json& accounts, const QString& id);
// The account's position in the list; 0 when it is not listed.
int accountIndex(const Json& accounts, const QString& id);
QColor accountColor(const Json& accounts, const QString& id);

// "mailto:" + to + "?subject=" + subject + "&body=" + body, each encoded as a
// URI component (UTF-8; only letters, digits and -_.!~*'() stay as they are).
QString mailtoLink(const QString& to, const QString& subject, const QString& body);

}  // namespace zivo::mail
