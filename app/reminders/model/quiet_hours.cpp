/*
 * Decides whether a time falls in the quiet period and moves it to the period's end, working in
 * minutes of the day.
 */
#include "app/reminders/model/quiet_hours.h"

#include "app/reminders/model/recurrence.h"
#include "app/settings/buddy_settings.h"

namespace zivo::reminders {

QuietHours QuietHours::fromSettings(const BuddySettings& settings) {
    return QuietHours{settings.quietHoursEnabled(), settings.quietStart(), settings.quietEnd()};
}

bool QuietHours::isActive() const {
    return enabled_ && start_ != end_;
}

bool QuietHours::contains(LocalDateTime t) const {
    if (!isActive()) return false;
    const int s = start_.minutesOfDay();
    const int e = end_.minutesOfDay();
    const int m = ClockTime::fromDateTime(t).minutesOfDay();
    // Wrapping 22:00 to 07:00, 23:30 passes the first test and 02:00 the second.
    if (s >= e) return m >= s || m < e;
    return s <= m && m < e;
}

LocalDateTime QuietHours::endOfPeriod(LocalDateTime t) const {
    const int s = start_.minutesOfDay();
    const int e = end_.minutesOfDay();
    const int m = ClockTime::fromDateTime(t).minutesOfDay();
    // From 23:30 the 07:00 end is tomorrow's; from 02:00 it is today's. Only meaningful for a t
    // inside the period.
    const LocalDateTime day = (s >= e && m >= e) ? addDays(t, 1) : t;
    return end_.on(day);
}

LocalDateTime QuietHours::adjust(LocalDateTime t, bool ignoreQuietHours) const {
    if (ignoreQuietHours || !contains(t)) return t;
    return endOfPeriod(t);
}

}  // namespace zivo::reminders
