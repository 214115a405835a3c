#include "app/reminders/services/reminder_event.h"

namespace zivo::reminders {

QString reminderActionName(ReminderAction action) {
    switch (action) {
        case ReminderAction::open:
            return QStringLiteral("open");
        case ReminderAction::done:
            return QStringLiteral("done");
        case ReminderAction::snooze:
            return QStringLiteral("snooze");
        case ReminderAction::dismiss:
            return QStringLiteral("dismiss");
        case ReminderAction::fired:
            return QStringLiteral("fired");
    }
    return QStringLiteral("open");
}

QString toString(ReminderAction action) {
    return QStringLiteral("ReminderAction.") + reminderActionName(action);
}

QString ReminderEvent::toString() const {
    return QStringLiteral("ReminderEvent(%1, %2, nudge %3%4)")
        .arg(reminderId, reminderActionName(action))
        .arg(nudgeLevel)
        .arg(fromLaunch ? QStringLiteral(", launch") : QString());
}

}  // namespace zivo::reminders
