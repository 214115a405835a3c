#pragma once

#include "app/base/local_date_time.h"
#include "app/reminders/plan/notification_kind.h"
#include "app/reminders/plan/notification_payload.h"

#include <QString>

namespace zivo::reminders {

// One system notification a reminder needs right now.
struct PlannedNotification {
    int id = 0;  // system notification identifier (notification_slots)
    QString reminderId;
    NotificationKind kind = NotificationKind::main;
    LocalDateTime time;  // when it fires (the first time, for a repeating one)
    RepeatMatch match = RepeatMatch::none;
    QString title;  // the reminder's title, as stored
    QString body;   // the buddy's line
    int level = 0;  // nudge level 1..3; 0 for main and snooze
    bool isAlarm = false;

    NotificationPayload payloadData() const { return {reminderId, level, kind}; }
    QString payload() const { return payloadData().encode(); }

    // For logs: Planned(nudge, level 2, id 654725305, 2026-03-10T09:10:00.000, none)
    QString toString() const;

    friend bool operator==(const PlannedNotification&, const PlannedNotification&) = default;
};

}  // namespace zivo::reminders
