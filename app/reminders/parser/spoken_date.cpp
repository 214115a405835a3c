/*
 * Works out which calendar date a spoken date means, seen from the current local time. Offsets and
 * full dates are computed directly, while a month and day or a day of the month is searched
 * forward until its date at the reminder's clock time is after now.
 */
#include "app/reminders/parser/spoken_date.h"

#include "app/reminders/model/recurrence.h"

#include <algorithm>

namespace zivo::reminders {

// The kind is checked because other kinds, such as a month and day, also fill the day field.
std::optional<int> SpokenDate::dayOfMonth() const {
    return kind == DateKind::dayOfMonth ? day : std::nullopt;
}

LocalDateTime SpokenDate::resolve(LocalDateTime now, ClockTime clock, bool monthly,
                                  const std::function<void()>& onRolledYear, const LocalZone& zone) const {
    const LocalDateTime today = LocalDateTime::fromFields(now.year(), now.month(), now.day());
    // The reminder's clock time counts: with 09:00, today is still ahead at 08:00 but no longer at
    // 10:00.
    const auto isAhead = [&](LocalDateTime date) { return zone.isAfter(clock.on(date), now); };

    switch (kind) {
        case DateKind::offset:
            return LocalDateTime::fromFields(now.year(), now.month(), now.day() + offset);
        case DateKind::absolute:
            return LocalDateTime::fromFields(year.value_or(now.year()), month.value_or(1), day.value_or(1));
        case DateKind::monthDay: {
            const int m = month.value_or(1);
            const int d = day.value_or(1);
            // Eight years on is enough even across a century without a leap day: after 29 February
            // 2096 the next one is in 2104.
            for (int y = now.year(); y <= now.year() + 8; ++y) {
                if (daysInMonth(y, m) < d) {
                    continue;
                }
                const LocalDateTime date = LocalDateTime::fromFields(y, m, d);
                if (isAhead(date)) {
                    if (y != now.year() && onRolledYear) {
                        onRolledYear();
                    }
                    return date;
                }
            }
            // Nine years always hold a 29 February, so this is not reached.
            return LocalDateTime::fromFields(now.year() + 1, m, d);
        }
        case DateKind::dayOfMonth: {
            const int d = day.value_or(1);
            for (int i = 0; i < 24; ++i) {
                const LocalDateTime first = LocalDateTime::fromFields(now.year(), now.month() + i, 1);
                const int length = daysInMonth(first.year(), first.month());
                // On 10 April "the 31st" skips to 31 May, but with monthly set it becomes 30 April
                // through the min below.
                if (d > length && !monthly) {
                    continue;
                }
                const LocalDateTime date = LocalDateTime::fromFields(first.year(), first.month(), std::min(d, length));
                if (isAhead(date)) {
                    return date;
                }
            }
            // Every day 1..31 comes within 24 months, so this is not reached.
            return today;
        }
        case DateKind::weekday: {
            // The second modulo keeps the result in 0..6 when the difference is negative: from
            // Friday (5) to Monday (1), -4 becomes 3.
            int ahead = ((weekday.value_or(1) - today.weekday()) % 7 + 7) % 7;
            if (next && ahead == 0) {
                ahead = 7;
            }
            const LocalDateTime date = LocalDateTime::fromFields(today.year(), today.month(), today.day() + ahead);
            // With next set, ahead is already 1..7, so the clock time need not be checked.
            if (next || isAhead(date)) {
                return date;
            }
            return LocalDateTime::fromFields(today.year(), today.month(), today.day() + ahead + 7);
        }
        case DateKind::nextMonth:
            return clampedDate(now.year(), now.month() + 1, now.day(), today);
    }
    return today;
}

}  // namespace zivo::reminders
