#pragma once

#include "app/reminders/plan/planned_notification.h"
#include "app/reminders/services/reminder_event.h"
#include "app/settings/buddy_settings.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zivo::reminders {

// What the scheduler needs of the system's notifications.
class NotificationGateway {
public:
    using ResponseHandler = std::function<void(const NotificationResponseData&)>;

    virtual ~NotificationGateway() = default;

    // Sets the service up; `onResponse` receives each answer while the app
    // runs. Answers the response that launched the app, if any.
    virtual QCoro::Task<std::optional<NotificationResponseData>> initialize(ResponseHandler onResponse) = 0;
    // Throws when the service refuses.
    virtual QCoro::Task<void> schedule(PlannedNotification notification, BuddySettings settings) = 0;
    virtual QCoro::Task<void> cancel(int id) = 0;
};

}  // namespace zivo::reminders
