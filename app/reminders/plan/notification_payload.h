#pragma once

#include "app/reminders/plan/notification_kind.h"

#include <QString>

#include <optional>

namespace zivo::reminders {

// The text attached to each scheduled notification so that a tapped or
// actioned notification leads back to its reminder.
struct NotificationPayload {
    QString reminderId;
    int nudgeLevel = 0;
    NotificationKind kind = NotificationKind::main;

    // Compact JSON, keys in this order:
    // {"reminderId":"ab12","nudgeLevel":0,"kind":"main"}
    QString encode() const;

    // Nothing for absent, empty or non-JSON text, a value that is not a map,
    // a reminderId that is not text, or a nudgeLevel that is neither a number
    // nor null: such a notification is not ours to act on. An unknown kind
    // reads as main.
    static std::optional<NotificationPayload> decode(const std::optional<QString>& text);

    friend bool operator==(const NotificationPayload&, const NotificationPayload&) = default;
};

}  // namespace zivo::reminders
