#include "app/reminders/plan/notification_kind.h"

namespace zivo::reminders {

QString notificationKindName(NotificationKind kind) {
    switch (kind) {
        case NotificationKind::main:
            return QStringLiteral("main");
        case NotificationKind::nudge:
            return QStringLiteral("nudge");
        case NotificationKind::snooze:
            return QStringLiteral("snooze");
    }
    return QStringLiteral("main");
}

std::optional<NotificationKind> notificationKindFromName(const QString& name) {
    for (auto kind : {NotificationKind::main, NotificationKind::nudge, NotificationKind::snooze}) {
        if (notificationKindName(kind) == name) return kind;
    }
    return std::nullopt;
}

QString repeatMatchName(RepeatMatch match) {
    switch (match) {
        case RepeatMatch::none:
            return QStringLiteral("none");
        case RepeatMatch::time:
            return QStringLiteral("time");
        case RepeatMatch::dayOfWeekAndTime:
            return QStringLiteral("dayOfWeekAndTime");
        case RepeatMatch::dayOfMonthAndTime:
            return QStringLiteral("dayOfMonthAndTime");
        case RepeatMatch::dateAndTime:
            return QStringLiteral("dateAndTime");
    }
    return QStringLiteral("none");
}

}  // namespace zivo::reminders
