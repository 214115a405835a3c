/*
 * Hands a user's answer on within the same call, so one that arrives before a delegate is set is
 * lost.
 */
#include "platform/notifications/notification_centre.h"

namespace zivo::platform {

NotificationCentre& NotificationCentre::current() {
    static NotificationCentre centre;
    return centre;
}

void NotificationCentre::receive(const NotificationResponse& response) {
    if (delegate_ != nullptr) {
        delegate_->didReceive(response);
    }
}

}  // namespace zivo::platform
