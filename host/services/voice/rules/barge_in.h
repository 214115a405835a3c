#pragma once

#include <QString>

#include <utility>

namespace zivo::host::voice::ZivoBargeIn {

struct Decision {
    enum class Kind { none, stop, user };
    Kind kind = Kind::none;
    QString text;  // user: the user's new words
    QString echo;  // user: the leading words that were the reply's own echo
    bool operator==(const Decision&) const = default;
};

// Cuts the transcript's leading parts whose words all occur in the reply
// (in any order): (echo, user).
std::pair<QString, QString> split(const QString& transcript, const QString& spoken);

// Whether the words heard over a reply stop it (a stop word, "hold on"), start
// a new request (two or more words not in the reply) or are its own echo.
// Nothing counts in the first 0.4 s after arming or without speech heard lately.
Decision decide(const QString& transcript, const QString& spoken, bool speechRecently, double sincePlaybackStart);

}  // namespace zivo::host::voice::ZivoBargeIn
