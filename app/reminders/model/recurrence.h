#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/repeat.h"

#include <optional>

namespace zivo::reminders {

// Calendar arithmetic for reminders. Nothing here reads a clock: the caller
// passes the current time. Wall times are built from calendar fields and keep
// them, even a time the clocks skip that day: `zone` moves such a time only
// when it becomes an instant (see LocalZone), so a daily 02:30 is 02:30 again
// the day after. "After" is always meant in real time, through `zone`.

// The first occurrence of `rule` strictly after `after`, for a reminder due at
// `due`; nothing for "once", an empty set of days, or no allowed day within 15.
std::optional<LocalDateTime> nextOccurrence(const Repeat& rule, LocalDateTime due, LocalDateTime after,
                                            const LocalZone& zone = LocalZone::system());

// Like nextOccurrence, but an occurrence exactly at `time` counts.
std::optional<LocalDateTime> occurrenceOnOrAfter(const Repeat& rule, LocalDateTime due, LocalDateTime time,
                                                 const LocalZone& zone = LocalZone::system());

// Days of a month; (year, month) are normalised first (month 13 is January).
int daysInMonth(qint64 year, qint64 month);

// The hour and minute of `timeOf` (seconds 0) on the given day, with the
// month normalised and the day clamped into it (day 31 of February is its
// last day).
LocalDateTime clampedDate(qint64 year, qint64 month, qint64 day, LocalDateTime timeOf);

// Whole calendar days from a's date to b's date; never fractional across a
// change of daylight-saving time.
qint64 calendarDaysBetween(LocalDateTime a, LocalDateTime b);

// The same wall-clock time `days` calendar days later; the fraction of a
// second is dropped.
LocalDateTime addDays(LocalDateTime t, qint64 days);

}  // namespace zivo::reminders
