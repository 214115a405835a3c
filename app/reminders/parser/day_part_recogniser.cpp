#include "app/reminders/parser/day_part_recogniser.h"

#include "app/reminders/parser/parser_pattern.h"

#include <array>

namespace zivo::reminders {
namespace {

// Whether `text` just before `at` reads \b(?:today|tomorrow|tmrw|<weekday>)\s+.
// The white space before `at` must be one unbroken run and the day word must
// end where it starts, so checking that run and the word before it decides
// exactly what the look-behind would (PCRE2 10.42 cannot compile one of
// varying length).
bool followsDayWord(QStringView text, qsizetype at) {
    static constexpr std::array<QStringView, 10> kDayWords{u"today",    u"tomorrow",  u"tmrw",     u"monday",
                                                           u"tuesday",  u"wednesday", u"thursday", u"friday",
                                                           u"saturday", u"sunday"};
    if (at > text.size()) {
        return false;
    }
    qsizetype wordEnd = at;
    while (wordEnd > 0 && isParserSpace(text[wordEnd - 1])) {
        --wordEnd;
    }
    if (wordEnd == at) {
        return false;
    }
    const QStringView before = text.left(wordEnd);
    for (const QStringView word : kDayWords) {
        if (before.endsWith(word)) {
            const qsizetype wordStart = wordEnd - word.size();
            if (wordStart == 0 || !isAsciiWordChar(text[wordStart - 1])) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<DayPart> parseDayPart(ParseBuffer& buffer, QStringView textBeforeRepeat) {
    static const ParserPattern tonight(R"(\b(?:tonight|tonite)\b)");
    // The third alternative stands for
    // (?<=\b(?:today|tomorrow|tmrw|monday|tuesday|wednesday|thursday|friday|saturday|sunday)\s+)(morning|afternoon|evening|night)\b
    // with its look-behind checked by followsDayWord.
    static const ParserPattern named(
        R"(\b(?:in\s+the\s+|this\s+)(morning|afternoon|evening)\b|\bat\s+(night)\b|(morning|afternoon|evening|night)\b)");

    const QString& working = buffer.working();
    const TextCues& cues = buffer.cues();
    if (cues.mayHold(u"toni")) {
        if (const auto m = buffer.first(tonight)) {
            buffer.take(*m, ParsedPartKind::time);
            return DayPart::tonight;
        }
    }
    if (!cues.mayHoldAny({u"morning", u"afternoon", u"evening", u"night"})) {
        return std::nullopt;
    }
    qsizetype from = 0;
    while (from <= working.size()) {
        const PatternMatch m = buffer.matchFrom(named, from);
        if (!m.hasMatch()) {
            return std::nullopt;
        }
        if (m.capturedStart(3) >= 0 && !followsDayWord(textBeforeRepeat, m.capturedStart(3))) {
            // The look-behind fails here, so the whole pattern fails at this
            // start; the search goes on from the next position.
            from = m.capturedStart() + 1;
            continue;
        }
        QStringView word = m.capturedView(1);
        if (word.isEmpty()) {
            word = m.capturedView(2);
        }
        if (word.isEmpty()) {
            word = m.capturedView(3);
        }
        const std::optional<DayPart> part = dayPartFromWord(word);
        buffer.take(m, ParsedPartKind::time);
        return part;
    }
    return std::nullopt;
}

}  // namespace zivo::reminders
