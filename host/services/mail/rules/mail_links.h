#pragma once

#include <QString>

#include <optional>

namespace zivo::host::mail {

inline constexpr int kLongestId = 300;
inline constexpr int kLongestReplyBody = 4000;
inline constexpr int kLongestLink = 8000;

// Whether `text` holds at most `limit` user-perceived characters; stops
// counting past the limit, so a huge text costs no more than a short one.
bool atMostCharacters(const QString& text, int limit);

// A message id the bridge acts on: not empty, at most 300 characters.
bool validId(const QString& id);

// The link that opens one message in the mail program: the id without its
// angle brackets, percent-encoded as a URL path, inside message://%3c…%3e.
QString messageLink(const QString& id);

// Links "openURL" may open: at most 8000 characters, a valid URL whose scheme
// is https, mailto or message. Anything else (a file, a program's own
// scheme, a plain web page) stays closed.
bool openableLink(const QString& url);

}  // namespace zivo::host::mail
