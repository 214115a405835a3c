/*
 * Decides from a live transcript when the speaker has finished, and strips echoed words from
 * recognised text. endsUtterance() asks requiredSilence() how long a pause this text needs, which
 * in turn rests on awaitsRequest() and isCompleteCommand(). Words are compared as words() returns
 * them, in lower case and without punctuation. No state is kept between calls apart from word
 * lists and patterns built on first use.
 */
#include "host/services/voice/rules/endpointing.h"

#include <QSet>

namespace zivo::host::voice::ZivoEndpointing {

namespace {

// Words that leave a sentence open when they come last. The command verbs are in here too, so a
// lone "type" waits 1.3 s while a lone "and" waits 0.65 s.
const QSet<QString>& linkWords() {
    static const QSet<QString> set{"and",  "or", "to",     "the",   "a",    "an",   "of",    "for",
                                   "in",   "on", "at",     "with",  "into", "then", "type",  "write",
                                   "open", "go", "search", "press", "my",   "your", "please"};
    return set;
}

const QSet<QString>& commandVerbs() {
    static const QSet<QString> set{"type", "write", "open", "go", "search", "press"};
    return set;
}

const QSet<QString>& appVerbs() {
    static const QSet<QString> set{"open", "quit", "close", "hide", "launch", "minimise", "minimize", "start"};
    return set;
}

// Entries must be lower case with single spaces and straight apostrophes, because they are looked
// up as words() output joined by spaces.
const QSet<QString>& completeCommands() {
    static const QSet<QString> set{
        "stop", "cancel", "yes", "no", "yeah", "yep", "nope", "okay", "ok", "thanks", "thank you", "mute", "unmute",
        "volume up", "volume down", "louder", "quieter", "new tab", "close tab", "close the tab", "next tab",
        "previous tab", "go back", "go forward", "scroll down", "scroll up", "page down", "page up", "reload",
        "refresh", "undo", "redo", "copy", "paste", "select all", "save", "press enter", "brightness up",
        "brightness down", "what time is it", "what's the time", "stop voice control", "goodbye", "that's all",
        "never mind", "what's my battery", "battery",
        // the desktop's mail app, installed under whatever name
        "open mail"};
    return set;
}

// The wake form every pattern starts with; the name and its mis-hearings are
// the same alternation wherever the wake phrase is recognised.
constexpr const char* kWake = R"(^\s*(?:(?:(?:hi|hey|hello)\s+)?(?:ziv(?:o|i+|ee|vo)|seevo)|(?:hi|hey)\s+google))";

QRegularExpression wakePattern(const char* tail) {
    return QRegularExpression(
        QString::fromLatin1(kWake) + QString::fromLatin1(tail),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Marks count so that a letter with a separate accent stays in one word.
bool isWordCharacter(char32_t c) {
    if (c == U'\'' || c == U'\u2019') return true;
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

QStringList whitespaceParts(const QString& text) {
    static const QRegularExpression runs(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(runs, Qt::SkipEmptyParts);
}

}  // namespace

QStringList words(const QString& text) {
    QStringList out;
    QString current;
    // Goes by code points, so a letter outside the 16-bit range is classed whole, not as two
    // surrogates.
    for (const char32_t c : text.toLower().toUcs4()) {
        if (isWordCharacter(c)) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            out.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty()) out.append(current);
    return out;
}

const QRegularExpression& wakeDetection() {
    static const QRegularExpression pattern = wakePattern(R"(\b)");
    return pattern;
}

const QRegularExpression& wakeAlone() {
    static const QRegularExpression pattern = wakePattern(R"([\s.,!?]*$)");
    return pattern;
}

const QRegularExpression& wakePrefix() {
    static const QRegularExpression pattern = wakePattern(R"(\b[\s,!.:;\-]*)");
    return pattern;
}

bool isCompleteCommand(const QString& text) {
    QString rest = text;
    if (const QRegularExpressionMatch match = wakePrefix().match(rest); match.hasMatch()) {
        rest = rest.mid(match.capturedEnd());
    }
    // The command list has straight apostrophes, while words() keeps a curly one as it is.
    rest.replace(QChar(0x2019), QLatin1Char('\''));
    const QStringList heard = words(rest);
    if (heard.isEmpty()) return false;
    if (completeCommands().contains(heard.join(QLatin1Char(' ')))) return true;
    // "open files" and "open my files" pass, "open the" does not, since a link word at the end
    // promises more.
    if ((heard.size() == 2 || heard.size() == 3) && appVerbs().contains(heard.first())) {
        return !linkWords().contains(heard.last());
    }
    return false;
}

bool awaitsRequest(const QString& text) {
    if (wakeAlone().match(text).hasMatch()) return true;
    const QRegularExpressionMatch match = wakePrefix().match(text);
    // "Hey Zivo huh" still waits; "hey Zivo stop" does not, since that command is whole.
    return match.hasMatch() && words(text.mid(match.capturedEnd())).size() == 1 && !isCompleteCommand(text);
}

double requiredSilence(const QString& text) {
    const QStringList heard = words(text);
    if (heard.isEmpty()) return 0.65;
    // Must come before the link-word rule: "hey zivo type" gets 1.8 s here, not 1.3 s.
    if (awaitsRequest(text)) return 1.8;
    if (isCompleteCommand(text)) return 0.5;
    if (heard.size() == 1 && !commandVerbs().contains(heard.first())) return 0.65;
    return linkWords().contains(heard.last()) ? 1.3 : 0.65;
}

bool isEcho(const QString& text, const QString& reference) {
    const QStringList t = words(text);
    const QStringList r = words(reference);
    if (t.isEmpty() || r.size() < t.size()) return false;
    return r.mid(r.size() - t.size()) == t;
}

QString removingEcho(const QString& echo, const QString& text) {
    const QStringList e = words(echo);
    QStringList parts = whitespaceParts(text);
    if (e.isEmpty()) return parts.join(QLatin1Char(' '));
    qsizetype i = 0;
    while (!parts.isEmpty()) {
        const QStringList p = words(parts.first());
        if (p.isEmpty()) {
            parts.removeFirst();
            continue;
        }
        // Compares part by part, since "well-known" is one part but two words. On a mismatch the
        // text is dropped only if it is the echo's tail, as "is sunny" is of "it is sunny";
        // otherwise it comes back untouched.
        if (i + p.size() > e.size() || e.mid(i, p.size()) != p) {
            return isEcho(text, echo) ? QString() : text;
        }
        parts.removeFirst();
        i += p.size();
        if (i == e.size()) return parts.join(QLatin1Char(' '));
    }
    // The text ran out before the echo did, so nothing new was said.
    return QString();
}

bool endsUtterance(const QString& transcript, double quiet, double silence) {
    if (transcript.isEmpty()) return false;
    // A pause after the wake phrase may last as long as the silence it needs.
    const double longestQuiet = awaitsRequest(transcript) ? 2.4 : 1.6;
    // For "volume up", 0.5 s of silence is enough once the text has held for 0.3 s. The second
    // limit ignores the level, so steady noise cannot keep an utterance open.
    return (quiet >= 0.3 && silence >= requiredSilence(transcript)) || quiet >= longestQuiet;
}

}  // namespace zivo::host::voice::ZivoEndpointing
