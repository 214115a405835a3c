#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"

#include <QList>

namespace zivo::reminders {

// The sections of the reminders list.
struct ReminderGroups {
    QList<Reminder> today;
    QList<Reminder> upcoming;
    QList<Reminder> done;
    bool isEmpty() const { return today.isEmpty() && upcoming.isEmpty() && done.isEmpty(); }
};

// Completed reminders go to `done` (latest completion first). Open ones go to
// `today` when their effective time is before tomorrow's midnight (overdue
// ones included), else to `upcoming`; both by effective time, then title.
// The effective time is taken as the clock in `zone` shows it: one written in
// the hour the clocks skip counts as the hour after.
ReminderGroups groupReminders(const QList<Reminder>& reminders, LocalDateTime now,
                              const LocalZone& zone = LocalZone::system());

}  // namespace zivo::reminders
