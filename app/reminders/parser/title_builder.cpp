#include "app/reminders/parser/title_builder.h"

#include "app/reminders/parser/parser_pattern.h"

#include <QRegularExpression>

namespace zivo::reminders {
namespace {

QString trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isParserSpace(text[start])) {
        ++start;
    }
    while (end > start && isParserSpace(text[end - 1])) {
        --end;
    }
    return (start == 0 && end == text.size()) ? text : text.mid(start, end - start);
}

// Removes the first match of `pattern`.
void removeFirst(QString& text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch m = pattern.match(text);
    if (m.hasMatch() && m.capturedLength() > 0) {
        text.remove(m.capturedStart(), m.capturedLength());
    }
}

QString capitalised(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    const qsizetype head = (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
    return text.left(head).toUpper() + text.mid(head);
}

}  // namespace

QString buildTitle(const QString& input, const std::vector<ParsedPart>& parts) {
    static const QRegularExpression spaceRun = parserPattern(R"(\s+)");
    static const QRegularExpression spaceBeforeStop = parserPattern(R"(\s+(?=[,.!?]))");
    static const QRegularExpression leadingJunk =
        parserPattern(R"(^(?:[\s,.;:!\-–—]+|(?:to|and|then|at|on|in|by|that|about|for|of)\b)+)", true);
    // The run of separators is possessive: what follows a run is a letter or
    // the end, so giving characters back can never help the match, and
    // without it a long run of commas before a word takes exponential time.
    static const QRegularExpression trailingJunk = parserPattern(
        R"((?:[\s,;:\-–—]++|\b(?:at|on|in|by|and|to|every|each|from|of|for|the|starting|until|then)\b)+$)", true);
    static const QRegularExpression leadingStops = parserPattern(R"(^[,.;:]+)");
    static const QRegularExpression trailingStops = parserPattern(R"([,;:]+$)");

    QString title = input;
    for (const ParsedPart& part : parts) {
        for (qsizetype i = std::max<qsizetype>(part.start, 0); i < part.end && i < title.size(); ++i) {
            title[i] = QChar(u' ');
        }
    }

    for (;;) {
        const QString before = title;
        title.replace(spaceRun, QStringLiteral(" "));
        title.replace(spaceBeforeStop, QString());
        title = trimmed(title);
        removeFirst(title, leadingJunk);
        removeFirst(title, trailingJunk);
        title = trimmed(title);
        if (title == before) {
            break;
        }
    }

    removeFirst(title, leadingStops);
    removeFirst(title, trailingStops);
    return capitalised(trimmed(title));
}

}  // namespace zivo::reminders
