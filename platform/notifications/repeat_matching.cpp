#include "platform/notifications/repeat_matching.h"

#include <QTimeZone>

namespace zivo::platform {
namespace {

// The pattern's time of day, in the pattern's own zone or local time, on `date`.
QDateTime at(QDate date, const QDateTime& pattern) {
    QDateTime result = pattern;
    result.setDate(date);
    return result;
}

// `t` as a date-time of the same kind as `pattern` (its zone, its offset or local time).
QDateTime inZoneOf(const QDateTime& t, const QDateTime& pattern) {
    switch (pattern.timeSpec()) {
        case Qt::TimeZone:
            return t.toTimeZone(pattern.timeZone());
        case Qt::OffsetFromUTC:
            return t.toOffsetFromUtc(pattern.offsetFromUtc());
        default:
            return t.toTimeSpec(pattern.timeSpec());
    }
}

// The first of the candidate dates `dateAt(0)` ... `dateAt(count - 1)` on which
// the pattern's time of day falls after `after`; an invalid date is no candidate.
template <typename DateAt>
std::optional<QDateTime> firstAfter(int count, DateAt dateAt, const QDateTime& pattern, const QDateTime& after) {
    for (int i = 0; i < count; ++i) {
        const QDate date = dateAt(i);
        if (!date.isValid()) continue;
        const QDateTime candidate = at(date, pattern);
        if (candidate > after) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QDateTime> nextMatchingTime(const QDateTime& first, std::optional<DateTimeComponents> repeat,
                                          const QDateTime& after) {
    if (!first.isValid()) return std::nullopt;
    if (first > after) return first;
    if (!repeat) return std::nullopt;

    const QDate start = inZoneOf(after, first).date();
    switch (*repeat) {
        case DateTimeComponents::time: {
            const auto day = [&](int d) { return start.addDays(d); };
            return firstAfter(3, day, first, after);
        }
        case DateTimeComponents::dayOfWeekAndTime: {
            const auto sameWeekday = [&](int d) {
                const QDate date = start.addDays(d);
                return date.dayOfWeek() == first.date().dayOfWeek() ? date : QDate();
            };
            return firstAfter(9, sameWeekday, first, after);
        }
        case DateTimeComponents::dayOfMonthAndTime: {
            // Months that lack the day are skipped, as the system does.
            const auto sameDayOfMonth = [&](int m) {
                const QDate month = QDate(start.year(), start.month(), 1).addMonths(m);
                return QDate(month.year(), month.month(), first.date().day());
            };
            return firstAfter(14, sameDayOfMonth, first, after);
        }
        case DateTimeComponents::dateAndTime: {
            // February 29 repeats only in leap years.
            const auto sameDate = [&](int y) {
                return QDate(start.year() + y, first.date().month(), first.date().day());
            };
            return firstAfter(9, sameDate, first, after);
        }
    }
    return std::nullopt;
}

}  // namespace zivo::platform
