#pragma once

#include <QString>

#include <optional>

namespace zivo::reminders {

// What the user (or the foreground timer) did with a reminder.
enum class ReminderAction { open, done, snooze, dismiss, fired };

// "ReminderAction.done"
QString toString(ReminderAction action);

// Published by the scheduler for each answer to a notification and each
// reminder that falls due while the app runs.
struct ReminderEvent {
    QString reminderId;
    ReminderAction action = ReminderAction::open;
    int nudgeLevel = 0;
    bool fromLaunch = false;

    // ReminderEvent(ab12, done, nudge 0, launch)
    QString toString() const;

    friend bool operator==(const ReminderEvent&, const ReminderEvent&) = default;
};

// A user's answer to a notification: the action button chosen (none for a
// plain tap) and the notification's payload.
struct NotificationResponseData {
    std::optional<QString> actionId;
    std::optional<QString> payload;
    friend bool operator==(const NotificationResponseData&, const NotificationResponseData&) = default;
};

}  // namespace zivo::reminders
