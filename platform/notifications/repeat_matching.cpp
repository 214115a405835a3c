#include "repeat_matching.h"

#include <QTimeZone>

namespace zivo::platform {
namespace {

// The pattern's time of day, in the pattern's own zone or local time, on `date`.
QDateTime at(QDate date, const QDateTime& pattern)
{
    QDateTime result = pattern;
    result.setDate(date);
    return result;
}

// `t` as a date-time of the same kind as `pattern` (its zone, offset or spec).
QDateTime inZoneOf(const QDateTime& t, const QDateTime& pattern)
{
    switch (pattern.timeSpec()) {
    case Qt::TimeZone:
        return t.toTimeZone(pattern.timeZone());
    case Qt::OffsetFromUTC:
        return t.toOffsetFromUtc(pattern.offsetFromUtc());
    default:
        return t.toTimeSpec(pattern.timeSpec());
    }
}

}  // namespace

std::optional<QDateTime> nextMatchingTime(const QDateTime& first, std::optional<DateTimeComponents> repeat,
                                          const QDateTime& after)
{
    if (!first.isValid())
        return std::nullopt;
    if (first > after)
        return first;
    if (!repeat)
        return std::nullopt;

    const QDate start = inZoneOf(after, first).date();
    switch (*repeat) {
    case DateTimeComponents::time:
        for (int d = 0; d <= 2; ++d) {
            const QDateTime candidate = at(start.addDays(d), first);
            if (candidate > after)
                return candidate;
        }
        break;
    case DateTimeComponents::dayOfWeekAndTime:
        for (int d = 0; d <= 8; ++d) {
            const QDate date = start.addDays(d);
            if (date.dayOfWeek() != first.date().dayOfWeek())
                continue;
            const QDateTime candidate = at(date, first);
            if (candidate > after)
                return candidate;
        }
        break;
    case DateTimeComponents::dayOfMonthAndTime:
        // Months that lack the day are skipped, as the system does.
        for (int m = 0; m <= 13; ++m) {
            const QDate month = QDate(start.year(), start.month(), 1).addMonths(m);
            const QDate date(month.year(), month.month(), first.date().day());
            if (!date.isValid())
                continue;
            const QDateTime candidate = at(date, first);
            if (candidate > after)
                return candidate;
        }
        break;
    case DateTimeComponents::dateAndTime:
        // February 29 repeats only in leap years.
        for (int y = 0; y <= 8; ++y) {
            const QDate date(start.year() + y, first.date().month(), first.date().day());
            if (!date.isValid())
                continue;
            const QDateTime candidate = at(date, first);
            if (candidate > after)
                return candidate;
        }
        break;
    }
    return std::nullopt;
}

}  // namespace zivo::platform
