#include "platform/recognition/command_agreement.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace zivo::platform {

namespace {

// The words that are weighed, in order.
QStringList weighedWords(const QString& text) {
    static const QSet<QString> small{QStringLiteral("the"), QStringLiteral("my"), QStringLiteral("a"),
                                     QStringLiteral("please")};
    QStringList out;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!small.contains(word)) out << word;
    return out;
}

// Whether the free text heard a word of the command: as it is, or, for a word
// of four letters or more, at the end of a longer one, as the free-text
// model joins a word to the sound before it ("email" for "open mail").
bool heardWord(const QStringList& heard, const QString& word) {
    return std::any_of(heard.begin(), heard.end(),
                       [&](const QString& h) { return h == word || (word.size() >= 4 && h.endsWith(word)); });
}

}  // namespace

bool commandChanges(const QString& command) {
    static const QSet<QString> verbs{
        QStringLiteral("close"),    QStringLiteral("quit"),   QStringLiteral("hide"),    QStringLiteral("minimise"),
        QStringLiteral("minimize"), QStringLiteral("reload"), QStringLiteral("refresh"), QStringLiteral("type"),
        QStringLiteral("write"),    QStringLiteral("press"),  QStringLiteral("send"),    QStringLiteral("paste"),
        QStringLiteral("undo"),     QStringLiteral("redo"),   QStringLiteral("save"),    QStringLiteral("cut")};
    static const QSet<QString> settings{QStringLiteral("volume"),  QStringLiteral("mute"),
                                        QStringLiteral("unmute"),  QStringLiteral("louder"),
                                        QStringLiteral("quieter"), QStringLiteral("brightness")};
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return false;
    if (verbs.contains(words.first())) return true;
    if (command == QLatin1String("stop voice control")) return true;
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return settings.contains(w); });
}

bool commandAgrees(const QString& command, const QString& said, const SameAction& sameAction) {
    const QStringList wanted = weighedWords(command);
    const QStringList heard = weighedWords(said);
    if (wanted.isEmpty()) return false;
    static const QSet<QString> appVerbs{QStringLiteral("open"), QStringLiteral("launch"), QStringLiteral("start")};
    // Opening an app, the app's name is what matters: a verb the free text
    // missed beside it ("though … email" for "open mail") still agrees.
    const QStringList needed = wanted.size() > 1 && appVerbs.contains(wanted.first()) ? wanted.mid(1) : wanted;
    const bool agrees = commandChanges(command) ? heard == wanted
                                                : std::all_of(needed.begin(), needed.end(),
                                                              [&](const QString& w) { return heardWord(heard, w); });
    return agrees || (sameAction && !said.trimmed().isEmpty() && sameAction(command, said));
}

}  // namespace zivo::platform
