#include "app/reminders/wording/draft_wording.h"

#include "app/reminders/parser/parse_assumption.h"

#include <algorithm>

namespace zivo::reminders {
namespace {

// The day word inside a sentence: only its first "Today" or "Tomorrow" is
// lowered, so a date such as "Mon 19 Jan" keeps its capitals.
QString lowerFirstDayWord(QString text) {
    for (const auto word : {QLatin1String("Today"), QLatin1String("Tomorrow")}) {
        const qsizetype at = text.indexOf(word);
        if (at >= 0) text[at] = text[at].toLower();
    }
    return text;
}

// The repeat phrase the parser took without a rule for it, as the user wrote it.
QString unsupportedRepeatPhrase(const ParsedReminder& parsed) {
    for (const ParsedPart& part : parsed.parts()) {
        if (part.kind == ParsedPartKind::repeat) return QLatin1Char('"') + part.text.toLower() + QLatin1Char('"');
    }
    return QStringLiteral("that");
}

}  // namespace

DraftSummary draftSummary(const ReminderDraft& draft, LocalDateTime now, ClockMode mode, const LocalZone& zone) {
    const auto due = draft.dueFor(now, zone);
    if (!due) return {QStringLiteral("That time has already passed. Pick a later one!"), true};
    QString text = QStringLiteral("I'll remind you ") + lowerFirstDayWord(formatDue(*due, now, mode, zone));
    const Repeat rule = draft.effectiveRepeat();
    if (rule.kind() != RepeatKind::none) text += QStringLiteral(", ") + rule.label().toLower();
    return {text + QLatin1Char('.'), false};
}

bool canSaveDraft(const ReminderDraft& draft, const QString& taskText, bool saving, LocalDateTime now,
                  const LocalZone& zone) {
    return !saving && !taskText.trimmed().isEmpty() && draft.dueFor(now, zone).has_value();
}

QString savedMessage(LocalDateTime due, LocalDateTime now, ClockMode mode, const LocalZone& zone) {
    return QStringLiteral("Saved! I'll remind you ") + lowerFirstDayWord(formatDue(due, now, mode, zone)) +
           QLatin1Char('.');
}

QString updatedMessage(LocalDateTime due, LocalDateTime now, ClockMode mode, const LocalZone& zone) {
    return QStringLiteral("Updated! ") + formatDue(due, now, mode, zone) + QLatin1Char('.');
}

QStringList assumptionChipTexts(const ParsedReminder& parsed) {
    QStringList chips;
    const auto when = parsed.when();
    for (const ParseAssumption assumption : parsed.assumptions()) {
        switch (assumption) {
            case ParseAssumption::defaultTime:
                if (when)
                    chips.append(QStringLiteral("No time said, so I picked ") +
                                 shortTime(ClockTime::fromDateTime(*when)));
                break;
            case ParseAssumption::assumedPm:
                if (when) chips.append(QStringLiteral("I assumed ") + shortTime(ClockTime::fromDateTime(*when)));
                break;
            case ParseAssumption::rolledToTomorrow:
                chips.append(QStringLiteral("That's passed today, so tomorrow"));
                break;
            case ParseAssumption::rolledToNextYear:
                chips.append(QStringLiteral("That's passed, so next year"));
                break;
            case ParseAssumption::dateInPast:
                chips.append(QStringLiteral("That date is in the past"));
                break;
            case ParseAssumption::noDateOrTime:
                chips.append(QStringLiteral("When? Pick a time below"));
                break;
            case ParseAssumption::unsupportedRepeat:
                chips.append(QStringLiteral("I can't repeat ") + unsupportedRepeatPhrase(parsed) +
                             QStringLiteral(", so just once"));
                break;
        }
    }
    if (parsed.repeat().kind() != RepeatKind::none) chips.append(parsed.repeat().label());
    return chips;
}

QList<HighlightSpan> highlightSpans(const ParsedReminder& parsed) {
    QList<ParsedPart> parts = parsed.parts();
    std::stable_sort(parts.begin(), parts.end(),
                     [](const ParsedPart& a, const ParsedPart& b) { return a.start < b.start; });
    const QString& text = parsed.text();
    QList<HighlightSpan> spans;
    qsizetype at = 0;
    for (const ParsedPart& part : parts) {
        if (part.start < at || part.end > text.size() || part.end <= part.start) continue;
        if (part.start > at) spans.append({text.mid(at, part.start - at), std::nullopt});
        spans.append({text.mid(part.start, part.end - part.start), part.kind});
        at = part.end;
    }
    if (at < text.size()) spans.append({text.mid(at), std::nullopt});
    return spans;
}

QString highlightedInputLabel(const ParsedReminder& parsed) {
    QStringList understood;
    for (const ParsedPart& part : parsed.highlights())
        understood.append(parsedPartKindName(part.kind) + QStringLiteral(": ") + part.text);
    return QStringLiteral("You said: ") + parsed.text() + QStringLiteral(". I understood ") +
           (understood.isEmpty() ? QStringLiteral("only the task") : understood.join(QStringLiteral(", "))) +
           QLatin1Char('.');
}

}  // namespace zivo::reminders
