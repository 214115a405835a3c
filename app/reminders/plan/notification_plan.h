#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/quiet_hours.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/plan/buddy_lines.h"
#include "app/reminders/plan/planned_notification.h"
#include "app/settings/buddy_settings.h"

#include <QList>

namespace zivo::reminders {

// The system notifications one reminder needs at `now`: its snooze, its main
// notification(s) at the due time or the next occurrences, and the follow-up
// nudges not yet delivered, sorted by time (equal times keep the order
// snooze, mains, nudges). Pure: the scheduler cancels and re-creates the
// system's notifications from it whenever the reminder changes. A reminder
// with nothing left to announce gets an empty plan.
QList<PlannedNotification> planNotifications(const Reminder& reminder, BuddyLines& lines, LocalDateTime now,
                                             const BuddySettings& settings,
                                             const LocalZone& zone = LocalZone::system());

// One main notification of a repeating reminder, before texts are added.
struct RepeatingMain {
    LocalDateTime at;
    RepeatMatch match = RepeatMatch::none;
    int slot = 0;
    friend bool operator==(const RepeatingMain&, const RepeatingMain&) = default;
};

// The main notifications of a repeating reminder counted from `reference`,
// moved out of quiet hours unless it is an alarm. Weekday rules give one per
// allowed weekday (slot = weekday - 1); a rule without a next occurrence gives
// none.
QList<RepeatingMain> repeatingMains(const Reminder& reminder, LocalDateTime reference, const QuietHours& quietHours,
                                    const LocalZone& zone = LocalZone::system());

}  // namespace zivo::reminders
