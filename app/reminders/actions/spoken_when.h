#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <QString>

namespace zivo::reminders {

// When a reminder falls due, as the buddy says it after "Reminder set ":
// "in 2 minutes", "at 5 PM", "tomorrow at 9 AM", "on Friday at 9 AM",
// "on 14 March at 9 AM". Days are counted on the calendar, so a change to or
// from summer time never moves a reminder to another day; the minutes are
// real minutes, measured in `zone`. The clock is the one `zone` shows then: a
// time written inside the hour the clocks skip is said an hour later.
QString spokenWhen(LocalDateTime due, LocalDateTime now, const LocalZone& zone = LocalZone::system());

// A 12-hour clock: "9 AM", "5:30 PM", "12:05 AM", "12 PM".
QString spokenClock(LocalDateTime time);

}  // namespace zivo::reminders
