/*
 * Sorts recognised speech by regular expressions. The wake phrase is matched on the raw text, so
 * the request after it keeps its case and punctuation. Commands are first reduced to a bare phrase
 * and then matched as a whole, so a longer sentence that merely contains a command does not
 * trigger it.
 */
#include "app/assistant/voice_phrases.h"

#include <QRegularExpression>

namespace zivo::assistant {

namespace {

// The product name and what the recogniser commonly hears instead.
#define ZIVO_NAME "(?:ziv(?:o|i+|ee|vo)|seevo)"

// The word boundary keeps a longer word that starts with the name from matching, and the closing
// class also takes the punctuation and blanks before the request.
const QRegularExpression& wakePhrase() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:(?:(?:hi|hey|hello)\\s+)?" ZIVO_NAME "|(?:hi|hey)\\s+google)\\b[\\s,!.:;\\-]*"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& controlStart() {
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:(?:start|begin|enable|turn on|switch on)(?: the)? voice control(?: mode)?"
        "|(?:turn|switch)(?: the)? voice control(?: mode)? on|voice control(?: on| mode)?|control mode)$"));
    return pattern;
}

const QRegularExpression& controlStop() {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?:stop|end|exit|quit|disable|turn off|switch off)(?: the)? voice control(?: mode)?"
                       "|(?:turn|switch)(?: the)? voice control(?: mode)? off|voice control off|stop control(?: mode)?"
                       "|stop listening|good ?bye " ZIVO_NAME ")$"));
    return pattern;
}

const QRegularExpression& goodbye() {
    static const QRegularExpression pattern(QStringLiteral("^good ?bye " ZIVO_NAME "$"));
    return pattern;
}

// A blank must follow, so a lead-in that is the whole phrase, such as "okay", stays.
const QRegularExpression& leadIn() {
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:ok(?:ay)?|alright|all right|now|so|and|then|please|kindly|go ahead and|(?:can|could|would|will) "
        "you(?: please)?|i(?:'d| would)? (?:want|need|like) (?:you )?to|let's)\\s+"));
    return pattern;
}

const QRegularExpression& tail() {
    static const QRegularExpression pattern(QStringLiteral("\\s+(?:please|now|thanks|thank you|for me)$"));
    return pattern;
}

#undef ZIVO_NAME

QString withoutFirst(const QString& text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return text;
    return text.left(match.capturedStart()) + text.mid(match.capturedEnd());
}

}  // namespace

std::optional<QString> zivoWakeRequest(const QString& text) {
    const QRegularExpressionMatch match = wakePhrase().match(text);
    if (!match.hasMatch()) return std::nullopt;
    return text.mid(match.capturedEnd()).trimmed();
}

// Digits and accented letters become blanks as well: "Open tab 3!" gives "open tab".
QString spokenPhrase(const QString& text) {
    QString out = text.toLower();
    for (QChar& c : out) {
        const bool kept = (c >= u'a' && c <= u'z') || c == u'\'' || c == u' ';
        if (!kept) c = u' ';
    }
    return out.simplified();
}

QString controlPhrase(const QString& text) {
    // The curly apostrophe is replaced first; otherwise "let’s" would become "let s" and no longer
    // match as a lead-in.
    QString phrase = spokenPhrase(QString(text).replace(u'’', u'\''));
    // Lead-ins and tails can be stacked, so both are stripped until nothing changes: "okay can you
    // open mail" loses "okay", then "can you". Each further pass works on a shorter phrase, so the
    // loop ends.
    for (;;) {
        const QString next = withoutFirst(withoutFirst(phrase, leadIn()), tail());
        if (next == phrase) return phrase;
        phrase = next;
    }
}

bool isControlStart(const QString& text) {
    return controlStart().match(controlPhrase(text)).hasMatch();
}

bool isControlStop(const QString& text) {
    return controlStop().match(controlPhrase(text)).hasMatch();
}

// Unlike the two checks above, this does not normalise its input.
bool isGoodbye(const QString& phrase) {
    return goodbye().match(phrase).hasMatch();
}

}  // namespace zivo::assistant
