#pragma once

#include "app/main/reminders/permission_gateway.h"
#include "platform/notifications/local_notifications_plugin.h"

namespace zivo::reminders {

// Permissions on a Linux desktop: notifications are allowed when the
// notification plug-in is the freedesktop one and a notification server owns
// its bus name. Any other plug-in has nothing to ask and answers false.
class DesktopPermissionGateway final : public PermissionGateway {
public:
    explicit DesktopPermissionGateway(platform::LocalNotificationsPlugin& plugin) : plugin_(plugin) {}

    QCoro::Task<bool> request(PermissionStepKind kind) override;

private:
    platform::LocalNotificationsPlugin& plugin_;
};

}  // namespace zivo::reminders
