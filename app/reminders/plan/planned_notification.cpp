/*
 * Builds the log text of a planned notification.
 */
#include "app/reminders/plan/planned_notification.h"

namespace zivo::reminders {

QString PlannedNotification::toString() const {
    QString text = QStringLiteral("Planned(") + notificationKindName(kind);
    // Mains and snoozes have level 0 and show no level part.
    if (level >= 1) text += QStringLiteral(", level %1").arg(level);
    text += QStringLiteral(", id %1, %2, %3)").arg(id).arg(time.toString(), repeatMatchName(match));
    return text;
}

}  // namespace zivo::reminders
