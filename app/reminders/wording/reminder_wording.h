#pragma once

#include "app/base/clock_time.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <QLocale>
#include <QString>

namespace zivo::reminders {

// How the user's desktop writes times of day.
enum class ClockMode { twelveHour, twentyFourHour };

// The clock mode a locale asks for. The C/POSIX locale says nothing about the
// user's habit, so it counts as the 12-hour clock.
ClockMode clockModeFor(const QLocale& locale);

// "3:05 PM" (midnight "12:00 AM"), or "15:05" on the 24-hour clock.
QString formatTime(LocalDateTime time, ClockMode mode);
QString formatClock(ClockTime time, ClockMode mode);

// The day of `time` seen from `now`: "Today", "Tomorrow", "Yesterday", a
// weekday name up to six days ahead, else "Mon 19 Jan" with the year added
// when it is not now's year. Counted in calendar days, so a change of
// daylight-saving time never shifts it.
QString formatDay(LocalDateTime time, LocalDateTime now);

// "Tomorrow at 9:00 AM": the occurrence as the clock in `zone` shows it when it
// comes. A time written inside the hour the clocks skip comes an hour later
// that day (a daily 2:30 says 3:30 on the spring night), while the reminder
// keeps the time as written.
QString formatDue(LocalDateTime due, LocalDateTime now, ClockMode mode, const LocalZone& zone = LocalZone::system());

// "Fri 9 Jan 2026": the year is always written.
QString formatDate(LocalDateTime date);

// "9 Jan": never a year.
QString formatBirthday(LocalDateTime date);

// The chips' short time: "3pm", "9:05am", midnight "12am".
QString shortTime(ClockTime time);

}  // namespace zivo::reminders
