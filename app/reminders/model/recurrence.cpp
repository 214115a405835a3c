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

std::optional<LocalDateTime> nextByWeekday(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                           const LocalZone& zone) {
    const QList<int> allowed = allowedWeekdays(rule);
    if (allowed.isEmpty()) return std::nullopt;
    const LocalDateTime start = due > after ? due : after;
    // Each candidate is built from the start date, not from the previous
    // candidate: a candidate moved out of a daylight-saving gap must not carry
    // the moved time into the days after it.
    for (int i = 0; i < 15; ++i) {
        const LocalDateTime candidate =
            zone.dateTime(start.year(), start.month(), start.day() + i, due.hour(), due.minute());
        if (candidate > after && allowed.contains(candidate.weekday())) return candidate;
    }
    return std::nullopt;
}

std::optional<LocalDateTime> nextWeekly(LocalDateTime due, LocalDateTime after, const LocalZone& zone) {
    if (due > after) return due;
    qint64 k = calendarDaysBetween(due, after) / 7;
    LocalDateTime candidate = addDays(due, 7 * k, zone);
    while (!(candidate > after)) {
        ++k;
        candidate = zone.dateTime(due.year(), due.month(), due.day() + 7 * k, due.hour(), due.minute(), due.second());
    }
    return candidate;
}

std::optional<LocalDateTime> nextMonthly(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                         const LocalZone& zone) {
    if (due > after) return due;
    const int day = rule.dayOfMonth().value_or(due.day());
    qint64 m = std::max<qint64>(0, 12 * qint64(after.year() - due.year()) + after.month() - due.month());
    LocalDateTime candidate = clampedDate(due.year(), due.month() + m, day, due, zone);
    while (!(candidate > after)) {
        ++m;
        candidate = clampedDate(due.year(), due.month() + m, day, due, zone);
    }
    return candidate;
}

std::optional<LocalDateTime> nextYearly(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                        const LocalZone& zone) {
    if (due > after) return due;
    const int day = rule.dayOfMonth().value_or(due.day());
    qint64 y = std::max<qint64>(0, after.year() - due.year());
    LocalDateTime candidate = clampedDate(due.year() + y, due.month(), day, due, zone);
    while (!(candidate > after)) {
        ++y;
        candidate = clampedDate(due.year() + y, due.month(), day, due, zone);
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
    return nextOccurrence(rule, due, LocalDateTime{time.wall() - Microseconds{1}}, zone);
}

int daysInMonth(qint64 year, qint64 month) {
    const LocalDateTime first = LocalDateTime::fromFields(year, month, 1);
    return LocalDateTime::fromFields(first.year(), first.month() + 1, 0).day();
}

LocalDateTime clampedDate(qint64 year, qint64 month, qint64 day, LocalDateTime timeOf, const LocalZone& zone) {
    const LocalDateTime first = LocalDateTime::fromFields(year, month, 1);
    const qint64 clampedDay = std::clamp<qint64>(day, 1, daysInMonth(first.year(), first.month()));
    return zone.dateTime(first.year(), first.month(), clampedDay, timeOf.hour(), timeOf.minute());
}

qint64 calendarDaysBetween(LocalDateTime a, LocalDateTime b) {
    return (b.days() - a.days()).count();
}

LocalDateTime addDays(LocalDateTime t, qint64 days, const LocalZone& zone) {
    return zone.dateTime(t.year(), t.month(), t.day() + days, t.hour(), t.minute(), t.second());
}

}  // namespace zivo::reminders
