#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zivo::platform {

// The fixed part of the listening grammar, made in the build from the voice's
// endpointing rules (zivo-voice.txt): complete short commands, the verbs that
// take an app's name, and the wake forms.
struct FixedPhrases {
    QStringList commands;
    QStringList verbs;
    QStringList wakeForms;

    // Lines "command …", "verb …" and "wake …"; others are skipped.
    static FixedPhrases parse(const QString& text);
};

// Letter groups and their phones, longest first (zivo-letter-rules.txt).
using LetterRules = std::vector<std::pair<QString, QString>>;
LetterRules parseLetterRules(const QString& text);

// A rough pronunciation of a word no dictionary knows, by the letter rules; a
// final silent e after a consonant is dropped ("lame", "zone").
QString pronounce(const QString& word, const LetterRules& rules);

// An app's name as the user says it: its words, lower case, letters and
// apostrophes only ("LibreOffice Writer" → "libreoffice writer"); empty when
// nothing of it can be said.
QString spokenAppName(const QString& name);

// What the recogniser listens for: a JSGF grammar of the wake forms, the
// commands and each verb with each app, each optionally after a wake form,
// and dictionary lines for its words that the dictionary lacks.
struct VoiceGrammar {
    QString jsgf;
    QStringList dictionary;  // "word PHONES"
    QStringList wakeForms;
    bool operator==(const VoiceGrammar&) const = default;
};

// `known`: the dictionary's words with their first pronunciation.
VoiceGrammar makeVoiceGrammar(const FixedPhrases& fixed, const QStringList& appNames,
                              const QHash<QString, QString>& known, const LetterRules& rules);

// Reads a PocketSphinx dictionary: each word's first pronunciation.
QHash<QString, QString> readDictionary(const QString& path);

// The grammar for the installed apps, kept in `cacheFile` and made again only
// when the apps' spoken names, the fixed phrases or the model files change.
class VoiceGrammarCache {
public:
    // `modelFolder` holds zivo-voice.txt, zivo-letter-rules.txt and
    // zivo-dictation.dict.
    VoiceGrammarCache(QString cacheFile, QString modelFolder);

    // Throws RecognizerError when the model files are missing.
    VoiceGrammar grammar(const QStringList& appNames);
    // Whether the last grammar came from the cache.
    bool reused() const { return reused_; }

    // $XDG_CACHE_HOME/Zivo/voice-grammar.json (default ~/.cache).
    static QString standardPath();

private:
    QString cacheFile_;
    QString modelFolder_;
    bool reused_ = false;
};

}  // namespace zivo::platform
