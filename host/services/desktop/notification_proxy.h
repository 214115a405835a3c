#pragma once

#include "platform/notifications/notification_centre.h"

#include <QString>

#include <functional>
#include <optional>

namespace zivo::host::desktop {

// Stands in front of the notification centre's delegate (the notification
// plug-in's): every answer still reaches the plug-in, which keeps handling
// the action buttons; a click on a notification's body also opens the
// reminder it is about.
class ZivoNotificationProxy final : public platform::NotificationCentreDelegate {
public:
    // `wrapped` may be none; when set it must outlive the proxy.
    ZivoNotificationProxy(platform::NotificationCentreDelegate* wrapped, std::function<void(const QString&)> onOpen);

    void didReceive(const platform::NotificationResponse& response) override;

    // The reminder a notification's payload names: the JSON of the reminder
    // engine's payload (its `reminderId`, else `id`) or a bare identifier.
    static std::optional<QString> reminderId(const std::optional<QString>& payload);

    platform::NotificationCentreDelegate* wrapped() const { return wrapped_; }

private:
    platform::NotificationCentreDelegate* const wrapped_;
    const std::function<void(const QString&)> onOpen_;
};

}  // namespace zivo::host::desktop
