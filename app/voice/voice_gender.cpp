/*
 * Guesses a voice's gender from what it says about itself. A stated gender of male or female wins;
 * otherwise the name and identifier are joined into one lower-case text, searched first for gender
 * codes and then word by word for known first names. The first step that finds something decides,
 * and a voice that passes through all of them has none.
 */
#include "app/voice/voice_gender.h"

#include <QRegularExpression>
#include <QSet>

namespace zivo::voice {

namespace {

const QSet<QString>& femaleNames() {
    static const QSet<QString> names{"samantha",  "karen",     "moira", "tessa",    "serena",  "kate",  "martha",
                                     "stephanie", "catherine", "fiona", "victoria", "allison", "ava",   "susan",
                                     "zoe",       "alice",     "lily",  "amelie",   "anna",    "kathy", "nicky",
                                     "veena",     "zira",      "hazel", "libby",    "sonia"};
    return names;
}

const QSet<QString>& maleNames() {
    static const QSet<QString> names{"daniel", "arthur", "oliver", "alex",    "fred",  "tom",    "aaron",
                                     "gordon", "lee",    "rishi",  "thomas",  "jamie", "george", "malcolm",
                                     "david",  "mark",   "ryan",   "charlie", "evan",  "nathan"};
    return names;
}

}  // namespace

std::optional<QString> voiceGender(const TtsVoice& voice) {
    if (voice.gender) {
        const QString own = voice.gender->toLower().trimmed();
        if (own == QLatin1String(kMale) || own == QLatin1String(kFemale)) return own;
    }
    // The space keeps the last word of the name apart from the first of the identifier. Lower case
    // is needed because the patterns and name sets hold only that.
    const QString text = (voice.name + ' ' + voice.identifier.value_or(QString())).toLower();
    static const QRegularExpression androidFemale(QStringLiteral(R"(-x-(gba|gbc|gbg|sfg|tpc|iob|iog|aua|auc)\b)"));
    static const QRegularExpression androidMale(QStringLiteral(R"(-x-(gbb|gbd|rjs|iom|iol|tpd|tpf|aub|aud)\b)"));
    if (androidFemale.match(text).hasMatch()) return QString::fromLatin1(kFemale);
    if (androidMale.match(text).hasMatch()) return QString::fromLatin1(kMale);

    // Anything but a to z ends a word, so "com.apple.voice.lee" gives com, apple, voice and lee,
    // and the last is a male name.
    static const QRegularExpression notLetters(QStringLiteral("[^a-z]+"));
    for (const QString& word : text.split(notLetters, Qt::SkipEmptyParts)) {
        if (femaleNames().contains(word)) return QString::fromLatin1(kFemale);
        if (maleNames().contains(word)) return QString::fromLatin1(kMale);
    }
    return std::nullopt;
}

}  // namespace zivo::voice
