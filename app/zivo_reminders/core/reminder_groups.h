#pragma once

#include "local_date_time.h"
#include "local_zone.h"
#include "reminder.h"

#include <QList>

namespace zivo {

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
ReminderGroups groupReminders(const QList<Reminder>& reminders, LocalDateTime now,
                              const LocalZone& zone = LocalZone::system());

}  // namespace zivo
