#include "app/reminders/wording/reminder_draft.h"

#include "app/reminders/model/recurrence.h"

#include <chrono>

namespace zivo::reminders {
namespace {

bool repeatsByDate(RepeatKind kind) {
    return kind == RepeatKind::weekly || kind == RepeatKind::monthly || kind == RepeatKind::yearly;
}

LocalDateTime midnightOf(LocalDateTime time) {
    return LocalDateTime::fromDate(time.days());
}

ReminderDraft draftAt(QString title, DraftKind kind, LocalDateTime due, Repeat repeat, bool isAlarm) {
    return ReminderDraft{std::move(title),  kind,   ClockTime::fromDateTime(due), midnightOf(due),
                         std::move(repeat), isAlarm};
}

}  // namespace

QString draftKindName(DraftKind kind) {
    return kind == DraftKind::date ? QStringLiteral("date") : QStringLiteral("time");
}

std::optional<DraftKind> draftKindFromName(const QString& name) {
    if (name == QLatin1String("time")) return DraftKind::time;
    if (name == QLatin1String("date")) return DraftKind::date;
    return std::nullopt;
}

LocalDateTime defaultDue(LocalDateTime now, const LocalZone& zone) {
    const LocalDateTime t = zone.addDuration(now, std::chrono::hours{1});
    const int minutes = (t.minute() + 4) / 5 * 5;
    return zone.dateTime(t.year(), t.month(), t.day(), t.hour(), minutes);
}

ReminderDraft ReminderDraft::fromParsed(const ParsedReminder& parsed, LocalDateTime now, const LocalZone& zone) {
    const LocalDateTime due = parsed.when().value_or(defaultDue(now, zone));
    QString title = parsed.title().isEmpty() ? parsed.text().trimmed() : parsed.title();
    const RepeatKind rule = parsed.repeat().kind();
    const bool byDate = repeatsByDate(rule) || (rule == RepeatKind::none && parsed.hasDate());
    return draftAt(std::move(title), byDate ? DraftKind::date : DraftKind::time, due, parsed.repeat(),
                   parsed.isAlarm());
}

ReminderDraft ReminderDraft::fromReminder(const Reminder& reminder, LocalDateTime now) {
    const RepeatKind rule = reminder.repeat().kind();
    const bool byDate =
        repeatsByDate(rule) || (rule == RepeatKind::none && calendarDaysBetween(now, reminder.due()) != 0);
    return draftAt(reminder.title(), byDate ? DraftKind::date : DraftKind::time, reminder.due(), reminder.repeat(),
                   reminder.isAlarm());
}

std::optional<LocalDateTime> ReminderDraft::dueFor(LocalDateTime now, const LocalZone& zone) const {
    const bool once = repeat.kind() == RepeatKind::none;
    if (kind == DraftKind::date) {
        const LocalDateTime due = once ? zone.showingAfter(time.on(date), now) : time.on(date);
        if (zone.isAfter(due, now)) return due;
        if (once) return std::nullopt;
        return nextOccurrence(repeat, due, now, zone);
    }
    const LocalDateTime due = time.on(now);
    if (!once) return nextOccurrence(repeat, due, now, zone);
    if (const LocalDateTime ahead = zone.showingAfter(due, now); zone.isAfter(ahead, now)) return ahead;
    return addDays(due, 1);
}

Repeat ReminderDraft::effectiveRepeat() const {
    if (repeat.kind() == RepeatKind::monthly) return Repeat::monthly(date.day());
    if (repeat.kind() == RepeatKind::yearly) return Repeat::yearly(date.day());
    return repeat;
}

void ReminderDraft::setKind(DraftKind newKind) {
    kind = newKind;
    const RepeatKind rule = repeat.kind();
    const bool dropped = newKind == DraftKind::date ? (rule == RepeatKind::daily || rule == RepeatKind::weekdays ||
                                                       rule == RepeatKind::customDays)
                                                    : repeatsByDate(rule);
    if (dropped) repeat = Repeat::none();
}

}  // namespace zivo::reminders
