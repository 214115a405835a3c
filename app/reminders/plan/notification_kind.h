#pragma once

#include <QString>

#include <optional>

namespace zivo::reminders {

// Which of a reminder's system notifications this is; stored by name in the
// notification payload.
enum class NotificationKind { main, nudge, snooze };

QString notificationKindName(NotificationKind kind);
std::optional<NotificationKind> notificationKindFromName(const QString& name);

// How the notification service repeats a scheduled notification by itself.
enum class RepeatMatch {
    none,               // fires once
    time,               // every day at the same time of day
    dayOfWeekAndTime,   // every week on the same weekday and time
    dayOfMonthAndTime,  // every month on the same day of the month and time
    dateAndTime,        // every year on the same month, day and time
};

QString repeatMatchName(RepeatMatch match);

}  // namespace zivo::reminders
