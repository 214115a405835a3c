/*
 * Maps the two notification enums to their text names through constant tables, and the kind back
 * from its name.
 */
#include "app/reminders/plan/notification_kind.h"

#include "app/base/enum_names.h"

namespace zivo::reminders {
namespace {

// Names stand in enumerator order. Payloads store them, so after renaming "nudge" an already
// stored nudge would read as main.
constexpr auto kKindNames = enumNames<NotificationKind>({"main", "nudge", "snooze"});
constexpr auto kMatchNames =
    enumNames<RepeatMatch>({"none", "time", "dayOfWeekAndTime", "dayOfMonthAndTime", "dateAndTime"});

}  // namespace

QString notificationKindName(NotificationKind kind) {
    return kKindNames.name(kind);
}

std::optional<NotificationKind> notificationKindFromName(const QString& name) {
    return kKindNames.fromName(name);
}

QString repeatMatchName(RepeatMatch match) {
    return kMatchNames.name(match);
}

}  // namespace zivo::reminders
