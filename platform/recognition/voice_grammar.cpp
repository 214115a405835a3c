/*
 * Builds the recogniser's JSGF grammar and the extra dictionary lines it needs from the model
 * folder's text files and the names of installed apps. VoiceGrammarCache::grammar() reads the
 * small files, hashes all inputs into a key and returns the stored grammar when the key matches.
 * Otherwise it parses the phrases, letter rules and dictionary, lets makeVoiceGrammar() put them
 * together, and stores the result under the new key. Words the dictionary lacks get a
 * pronunciation from the letter rules.
 */
#include "platform/recognition/voice_grammar.h"

#include "platform/files/atomic_file.h"
#include "platform/recognition/speech_recognizer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace zivo::platform {

namespace {

const QString kFixedFile = QStringLiteral("zivo-voice.txt");
const QString kRulesFile = QStringLiteral("zivo-letter-rules.txt");
const QString kDictionaryFile = QStringLiteral("zivo-dictation.dict");

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw RecognizerError(("cannot read " + path).toStdString());
    return QString::fromUtf8(file.readAll());
}

// One alternative per phrase, words as they are (JSGF tokens are the words).
QString alternatives(const QStringList& phrases) {
    return phrases.join(QStringLiteral(" | "));
}

}  // namespace

// Each line is a kind, a space and a phrase, as in "command volume up". Lines without a phrase or
// with another kind are passed over. simplified() also drops a trailing carriage return and folds
// double blanks, so phrases split cleanly into words later.
FixedPhrases FixedPhrases::parse(const QString& text) {
    FixedPhrases out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space < 0) continue;
        const QString kind = line.left(space);
        const QString phrase = line.mid(space + 1).simplified();
        if (phrase.isEmpty()) continue;
        if (kind == QLatin1String("command")) out.commands << phrase;
        if (kind == QLatin1String("verb")) out.verbs << phrase;
        if (kind == QLatin1String("wake")) out.wakeForms << phrase;
    }
    return out;
}

// Keeps the file's order, which matters: pronounce() takes the first rule that matches, so a
// longer spelling has to stand before its own first letter.
LetterRules parseLetterRules(const QString& text) {
    LetterRules rules;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // Letters must not be empty: such a rule would match everywhere and advance by nothing,
        // and pronounce() would never end. Empty phones are allowed and make the letters silent.
        if (space <= 0) continue;
        rules.emplace_back(line.left(space), line.mid(space + 1).trimmed());
    }
    return rules;
}

// Walks the word from left to right, taking at each place the first rule whose letters come next
// and then skipping those letters.
QString pronounce(const QString& word, const LetterRules& rules) {
    QStringList phones;
    qsizetype at = 0;
    while (at < word.size()) {
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const auto& r) { return QStringView(word).mid(at).startsWith(r.first); });
        if (rule == rules.end()) {
            ++at;  // a character no rule knows is silent
            continue;
        }
        if (!rule->second.isEmpty()) phones << rule->second;
        at += rule->first.size();
    }
    // A closing "e" is usually silent in English, so its vowel is dropped again, but only in words
    // of three letters or more and only if the last rule gave exactly "EH".
    if (word.size() > 2 && word.endsWith(QLatin1Char('e')) && !phones.isEmpty() && phones.last() == QLatin1String("EH"))
        phones.removeLast();
    // A dictionary line needs at least one phone, so a word whose letters are all silent or
    // unknown gets a neutral vowel.
    return phones.isEmpty() ? QStringLiteral("AH") : phones.join(QLatin1Char(' '));
}

// Keeps runs of the letters a to z, with apostrophes after the first letter: "GIMP 2.10" becomes
// "gimp" and "7-Zip" becomes "zip". A name with no such letters gives an empty string, which
// callers have to expect.
QString spokenAppName(const QString& name) {
    static const QRegularExpression word(QStringLiteral("[a-z][a-z']*"));
    QStringList words;
    for (const QRegularExpressionMatch& m : word.globalMatch(name.toLower())) words << m.captured();
    return words.join(QLatin1Char(' '));
}

VoiceGrammar makeVoiceGrammar(const FixedPhrases& fixed, const QStringList& appNames,
                              const QHash<QString, QString>& known, const LetterRules& rules) {
    QStringList apps;
    for (const QString& name : appNames) {
        const QString spoken = spokenAppName(name);
        // An empty name would leave an empty alternative in the app rule.
        if (!spoken.isEmpty()) apps << spoken;
    }
    apps.sort();
    apps.removeDuplicates();

    QString jsgf = QStringLiteral("#JSGF V1.0;\ngrammar zivo;\n");
    QString request = QStringLiteral("<command>");
    jsgf += QStringLiteral("<wake> = %1;\n<command> = %2;\n")
                .arg(alternatives(fixed.wakeForms), alternatives(fixed.commands));
    // Without apps or without verbs one of these rules would have no alternatives, so both are
    // left out along with the request that refers to them.
    if (!apps.isEmpty() && !fixed.verbs.isEmpty()) {
        jsgf += QStringLiteral("<verb> = %1;\n<app> = %2;\n").arg(alternatives(fixed.verbs), alternatives(apps));
        request += QStringLiteral(" | <verb> <app>");
    }
    // Accepts the wake phrase alone, or a request with or without the wake phrase before it.
    jsgf += QStringLiteral("public <utterance> = <wake> | [<wake>] (%1);\n").arg(request);

    QSet<QString> words;
    for (const QStringList* list :
         std::initializer_list<const QStringList*>{&fixed.wakeForms, &fixed.commands, &fixed.verbs, &apps})
        for (const QString& phrase : *list)
            for (const QString& w : phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) words.insert(w);
    QStringList dictionary;
    for (const QString& w : words) {
        // Just the words missing from the main dictionary are added; the others keep their own
        // pronunciation.
        if (!known.contains(w)) dictionary << w + QLatin1Char(' ') + pronounce(w, rules);
    }
    // A QSet has no fixed order, so sorting makes the same input give the same lines each time.
    dictionary.sort();
    return {jsgf, dictionary, fixed.wakeForms};
}

QHash<QString, QString> readDictionary(const QString& path) {
    QHash<QString, QString> out;
    const QString text = readText(path);
    out.reserve(text.count(QLatin1Char('\n')));
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // The character before the first space tells an alternate from a main entry, so one
        // pronunciation per word is kept.
        if (space <= 0 || line.at(space - 1) == QLatin1Char(')')) continue;  // alternates "word(2)"
        out.insert(line.left(space).toString(), line.mid(space + 1).trimmed().toString());
    }
    return out;
}

VoiceGrammarCache::VoiceGrammarCache(QString cacheFile, QString modelFolder)
    : cacheFile_(std::move(cacheFile)), modelFolder_(std::move(modelFolder)) {}

// An XDG_CACHE_HOME that is set but empty counts as unset.
QString VoiceGrammarCache::standardPath() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/Zivo/voice-grammar.json");
}

// Throws RecognizerError when a model file is missing, even if a stored grammar exists, since the
// inputs are read before the cache is looked at.
VoiceGrammar VoiceGrammarCache::grammar(const QStringList& appNames) {
    const QString fixedText = readText(modelFolder_ + QLatin1Char('/') + kFixedFile);
    const QString rulesText = readText(modelFolder_ + QLatin1Char('/') + kRulesFile);
    const QFileInfo dictionary(modelFolder_ + QLatin1Char('/') + kDictionaryFile);
    if (!dictionary.exists()) throw RecognizerError(("speech model missing: " + dictionary.filePath()).toStdString());

    // What the grammar is made of: a change to any of it makes it again.
    QStringList spoken;
    for (const QString& name : appNames) spoken << spokenAppName(name);
    // Sorted and without duplicates, so the same apps listed in another order give the same key.
    spoken.sort();
    spoken.removeDuplicates();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(fixedText.toUtf8());
    hash.addData(rulesText.toUtf8());
    // Size and modification time stand for the dictionary's content, so a start that finds its
    // grammar stored does not have to read and parse that file.
    hash.addData(QByteArray::number(dictionary.size()) + ' ' +
                 QByteArray::number(dictionary.lastModified().toMSecsSinceEpoch()));
    hash.addData(spoken.join(QLatin1Char('\n')).toUtf8());
    const QString key = QString::fromLatin1(hash.result().toHex());

    QFile cached(cacheFile_);
    if (cached.open(QIODevice::ReadOnly)) {
        // A damaged file parses to an empty object, whose key matches no hash, so it is treated
        // like a missing one and the grammar is made again.
        const QJsonObject kept = QJsonDocument::fromJson(cached.readAll()).object();
        if (kept.value(QStringLiteral("key")).toString() == key) {
            VoiceGrammar out;
            out.jsgf = kept.value(QStringLiteral("jsgf")).toString();
            for (const QJsonValue& line : kept.value(QStringLiteral("dictionary")).toArray())
                out.dictionary << line.toString();
            for (const QJsonValue& form : kept.value(QStringLiteral("wake")).toArray())
                out.wakeForms << form.toString();
            reused_ = true;
            return out;
        }
    }
    reused_ = false;
    const VoiceGrammar made = makeVoiceGrammar(FixedPhrases::parse(fixedText), appNames,
                                               readDictionary(dictionary.filePath()), parseLetterRules(rulesText));
    const QJsonObject kept{{QStringLiteral("key"), key},
                           {QStringLiteral("jsgf"), made.jsgf},
                           {QStringLiteral("dictionary"), QJsonArray::fromStringList(made.dictionary)},
                           {QStringLiteral("wake"), QJsonArray::fromStringList(made.wakeForms)}};
    // A cache that cannot be written only costs the next start its time.
    (void)replaceFileAtomically(cacheFile_, QJsonDocument(kept).toJson(QJsonDocument::Compact));
    return made;
}

}  // namespace zivo::platform
