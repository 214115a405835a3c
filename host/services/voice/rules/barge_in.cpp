/*
 * Judges words recognised while a reply is playing by comparing them with the reply's own text.
 * decide() counts the heard words that the reply does not contain, and only when it finds a new
 * request does it call split() to cut the echo off the front. Both compare words from
 * ZivoEndpointing::words(), so case and punctuation do not matter.
 */
#include "host/services/voice/rules/barge_in.h"

#include "host/services/voice/rules/endpointing.h"

#include <QRegularExpression>
#include <QSet>

namespace zivo::host::voice::ZivoBargeIn {

namespace {

const QSet<QString>& stopWords() {
    static const QSet<QString> set{"stop", "wait", "cancel", "quiet", "enough", "pause", "shush", "shh"};
    return set;
}

QSet<QString> wordSet(const QString& text) {
    const QStringList list = ZivoEndpointing::words(text);
    return QSet<QString>(list.begin(), list.end());
}

}  // namespace

std::pair<QString, QString> split(const QString& transcript, const QString& spoken) {
    static const QRegularExpression runs(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QSet<QString> said = wordSet(spoken);
    const QStringList parts = transcript.split(runs, Qt::SkipEmptyParts);
    qsizetype echoParts = 0;
    for (const QString& part : parts) {
        const QStringList partWords = ZivoEndpointing::words(part);
        // A part without words, such as a lone dash, goes with the echo. With "the weather is
        // sunny" spoken, "the weather stop that" splits into "the weather" and "stop that".
        const bool echoed =
            partWords.isEmpty() ||
            (!said.isEmpty() && std::all_of(partWords.begin(), partWords.end(),
                                            [&said](const QString& word) { return said.contains(word); }));
        if (!echoed) break;
        ++echoParts;
    }
    return {parts.first(echoParts).join(QLatin1Char(' ')), parts.sliced(echoParts).join(QLatin1Char(' '))};
}

Decision decide(const QString& transcript, const QString& spoken, bool speechRecently, double sincePlaybackStart) {
    if (sincePlaybackStart < 0.4 || !speechRecently) return {};
    const QSet<QString> said = wordSet(spoken);
    const QStringList heard = ZivoEndpointing::words(transcript);
    QStringList novel;
    for (const QString& word : heard) {
        if (!said.contains(word)) novel.append(word);
    }
    // Repeats count, so "no no" is two new words.
    if (novel.size() >= 2) {
        auto [echo, text] = split(transcript, spoken);
        return {Decision::Kind::user, std::move(text), std::move(echo)};
    }
    // One echoed word may stand beside the stop word. A stop word that the reply itself contains
    // is not novel, so it does not count here.
    if ((heard.size() == 1 || heard.size() == 2) && novel.size() == 1 && stopWords().contains(novel.first())) {
        return {Decision::Kind::stop, {}, {}};
    }
    if (heard == QStringList{QStringLiteral("hold"), QStringLiteral("on")} && !said.contains(QStringLiteral("hold"))) {
        return {Decision::Kind::stop, {}, {}};
    }
    return {};
}

}  // namespace zivo::host::voice::ZivoBargeIn
