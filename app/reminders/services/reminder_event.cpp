/*
 * Puts reminder actions and events into words, both from one table of names.
 */
#include "app/reminders/services/reminder_event.h"

#include "app/base/enum_names.h"

namespace zivo::reminders {
namespace {

// In the order the enumerators are declared; change both together.
constexpr auto kActionNames = enumNames<ReminderAction>({"open", "done", "snooze", "dismiss", "fired"});

}  // namespace

QString toString(ReminderAction action) {
    return kActionNames.qualified("ReminderAction", action);
}

// The launch part is added only when set.
QString ReminderEvent::toString() const {
    return QStringLiteral("ReminderEvent(%1, %2, nudge %3%4)")
        .arg(reminderId, kActionNames.name(action))
        .arg(nudgeLevel)
        .arg(fromLaunch ? QStringLiteral(", launch") : QString());
}

}  // namespace zivo::reminders
