/*
 * Judges by plain word matching whether a heard text is empty chatter or the buddy's own speech
 * picked up again. Both checks split their text with memoryWords, so they agree on what a word is.
 * Neither calls the other or changes any state; acting on the answer is left to the caller.
 */
#include "app/memory/memory_filters.h"

#include <QRegularExpression>
#include <QSet>

namespace zivo::memory {

namespace {

const QSet<QString>& fillers() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"yeah",     "yes",   "yep",  "yup",   "ya",   "yah",    "no",       "nope",      "okay",
              "ok",       "k",     "so",   "um",    "umm",  "uh",     "uhh",      "erm",       "er",
              "hmm",      "hm",    "mm",   "mhm",   "mmm",  "ah",     "oh",       "ooh",       "right",
              "alright",  "well",  "like", "just",  "and",  "but",    "or",       "the",       "a",
              "sure",     "cool",  "fine", "great", "nice", "thanks", "thank",    "you",       "hey",
              "hi",       "hello", "bye",  "huh",   "wow",  "really", "actually", "basically", "anyway",
              "whatever", "kind",  "of",   "sort",  "i",    "mean",   "know"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

}  // namespace

QStringList memoryWords(const QString& text) {
    // Any other letter ends a word: "café" gives "caf".
    static const QRegularExpression word(QStringLiteral("[a-z0-9']+"));
    QString lower = text.toLower();
    lower.replace(QChar(0x2019), QLatin1Char('\''));
    QStringList words;
    for (auto it = word.globalMatch(lower); it.hasNext();) words.append(it.next().captured());
    return words;
}

bool isMemoryNoise(const QString& text) {
    const QStringList words = memoryWords(text);
    if (words.size() < 3) return true;
    // The list has no apostrophes, so they go before the lookup: a quoted 'okay' still counts as a
    // filler. A single word outside the list keeps the text.
    for (QString w : words)
        if (!fillers().contains(w.remove(QLatin1Char('\'')))) return false;
    return true;
}

bool isLikelyEcho(const QString& heard, const QString& recent) {
    const QStringList said = memoryWords(recent);
    const QSet<QString> saidSet(said.begin(), said.end());
    if (saidSet.isEmpty()) return false;
    const QStringList words = memoryWords(heard);
    // Without this, a text with no words would count as an echo, since 0 >= 0 holds below.
    if (words.isEmpty()) return false;
    qsizetype shared = 0;
    // Three shared words of five give 15 >= 15, an echo; two of four give 10 >= 12, which is none.
    for (const QString& w : words)
        if (saidSet.contains(w)) ++shared;
    // 0.6 exactly counts: compared in whole numbers to avoid rounding.
    return shared * 5 >= words.size() * 3;
}

}  // namespace zivo::memory
