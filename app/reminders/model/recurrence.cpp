/*
 * Finds when a repeating reminder next falls due, strictly after a given moment. The rule's kind
 * picks the way: a day-by-day search for daily, weekday and custom rules, or steps of weeks,
 * months or years counted from the original due time. Dates are worked out on the calendar, and
 * the zone then compares each candidate with that moment.
 */
#include "app/reminders/model/recurrence.h"

#include <QList>

#include <algorithm>

namespace zivo::reminders {

namespace {

QList<int> allowedWeekdays(const Repeat& rule) {
    switch (rule.kind()) {
        case RepeatKind::daily:
            return {1, 2, 3, 4, 5, 6, 7};
        case RepeatKind::weekdays:
            return {1, 2, 3, 4, 5};
        case RepeatKind::customDays:
            return rule.days();
        default:
            return {};
    }
}

// Candidates keep the due time's wall-clock time from their own calendar
// fields, even on a day the clocks skip it (the zone moves that one occurrence
// when it becomes an instant); they are compared with `after` in real time.
std::optional<LocalDateTime> nextByWeekday(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                           const LocalZone& zone) {
    const QList<int> allowed = allowedWeekdays(rule);
    // A custom rule with no days has no next occurrence.
    if (allowed.isEmpty()) return std::nullopt;
    const LocalDateTime start = zone.isAfter(due, after) ? due : after;
    // Day numbers may run past the month's end, and fromFields rolls them over. With a weekdays
    // rule and both times at Friday 13 March 2026 09:00, Friday is not later, the weekend is not
    // allowed and Monday the 16th is returned.
    for (int i = 0; i < 15; ++i) {
        const LocalDateTime candidate =
            LocalDateTime::fromFields(start.year(), start.month(), start.day() + i, due.hour(), due.minute());
        if (zone.isAfter(candidate, after) && allowed.contains(candidate.weekday())) return candidate;
    }
    return std::nullopt;
}

std::optional<LocalDateTime> nextWeekly(LocalDateTime due, LocalDateTime after, const LocalZone& zone) {
    if (zone.isAfter(due, after)) return due;
    // Jumps close to the answer first: due 10 March 09:00 and after 24 March 10:00 give k = 2, the
    // 24th at 09:00, and the loop moves on to the 31st.
    qint64 k = calendarDaysBetween(due, after) / 7;
    LocalDateTime candidate = addDays(due, 7 * k);
    while (!zone.isAfter(candidate, after)) {
        ++k;
        candidate = LocalDateTime::fromFields(due.year(), due.month(), due.day() + 7 * k, due.hour(), due.minute(),
                                              due.second());
    }
    return candidate;
}

std::optional<LocalDateTime> nextMonthly(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                         const LocalZone& zone) {
    if (zone.isAfter(due, after)) return due;
    const int day = rule.dayOfMonth().value_or(due.day());
    qint64 m = std::max<qint64>(0, 12 * qint64(after.year() - due.year()) + after.month() - due.month());
    LocalDateTime candidate = clampedDate(due.year(), due.month() + m, day, due);
    while (!zone.isAfter(candidate, after)) {
        ++m;
        // Counts from the due month each time, so a short month does not wear the day down: day 31
        // gives 28 February 2026 and then 31 March.
        candidate = clampedDate(due.year(), due.month() + m, day, due);
    }
    return candidate;
}

std::optional<LocalDateTime> nextYearly(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                        const LocalZone& zone) {
    if (zone.isAfter(due, after)) return due;
    // Keeping the day lets a 29 February reminder fall on the 28th in common years and return to
    // the 29th in a leap year.
    const int day = rule.dayOfMonth().value_or(due.day());
    qint64 y = std::max<qint64>(0, after.year() - due.year());
    LocalDateTime candidate = clampedDate(due.year() + y, due.month(), day, due);
    while (!zone.isAfter(candidate, after)) {
        ++y;
        candidate = clampedDate(due.year() + y, due.month(), day, due);
    }
    return candidate;
}

}  // namespace

std::optional<LocalDateTime> nextOccurrence(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                            const LocalZone& zone) {
    switch (rule.kind()) {
        case RepeatKind::none:
            return std::nullopt;
        case RepeatKind::daily:
        case RepeatKind::weekdays:
        case RepeatKind::customDays:
            return nextByWeekday(rule, due, after, zone);
        case RepeatKind::weekly:
            return nextWeekly(due, after, zone);
        case RepeatKind::monthly:
            return nextMonthly(rule, due, after, zone);
        case RepeatKind::yearly:
            return nextYearly(rule, due, after, zone);
    }
    return std::nullopt;
}

std::optional<LocalDateTime> occurrenceOnOrAfter(const Repeat& rule, LocalDateTime due, LocalDateTime time,
                                                 const LocalZone& zone) {
    // One microsecond earlier turns the strict search into one that also accepts the given time
    // itself.
    return nextOccurrence(rule, due, zone.addDuration(time, -Microseconds{1}), zone);
}

int daysInMonth(qint64 year, qint64 month) {
    const LocalDateTime first = LocalDateTime::fromFields(year, month, 1);
    // Day 0 of the following month is the last day of this one.
    return LocalDateTime::fromFields(first.year(), first.month() + 1, 0).day();
}

LocalDateTime clampedDate(qint64 year, qint64 month, qint64 day, LocalDateTime timeOf) {
    // Rolls the month over before the day is clamped, so month 14 of 2026 is February 2027 with 28
    // days.
    const LocalDateTime first = LocalDateTime::fromFields(year, month, 1);
    const qint64 clampedDay = std::clamp<qint64>(day, 1, daysInMonth(first.year(), first.month()));
    return LocalDateTime::fromFields(first.year(), first.month(), clampedDay, timeOf.hour(), timeOf.minute());
}

qint64 calendarDaysBetween(LocalDateTime a, LocalDateTime b) {
    return (b.days() - a.days()).count();
}

LocalDateTime addDays(LocalDateTime t, qint64 days) {
    // Keeps the wall clock, which differs from adding 24 hours when the clocks change.
    return LocalDateTime::fromFields(t.year(), t.month(), t.day() + days, t.hour(), t.minute(), t.second());
}

}  // namespace zivo::reminders
