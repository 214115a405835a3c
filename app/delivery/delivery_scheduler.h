#pragma once

#include "app/base/listenable.h"
#include "app/base/local_date_time.h"
#include "app/reminders/services/reminder_event.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace zivo::delivery {

// What the delivery asks of the reminder scheduler; a failing call fails its
// task with the reason.
class DeliveryScheduler {
public:
    virtual ~DeliveryScheduler() = default;
    virtual Broadcast<reminders::ReminderEvent>& events() = 0;
    // The event of the notification that launched the app, handed out once.
    virtual std::optional<reminders::ReminderEvent> takeLaunchEvent() = 0;
    virtual QCoro::Task<void> snooze(QString id, Microseconds duration) = 0;
    virtual QCoro::Task<void> markDone(QString id) = 0;
    virtual QCoro::Task<void> dismiss(QString id) = 0;
};

}  // namespace zivo::delivery
