#pragma once

#include "platform/notifications/local_notifications_plugin.h"

namespace zivo::platform {

// Handles the user's answers to notifications that the centre passes on.
class NotificationCentreDelegate {
public:
    virtual ~NotificationCentreDelegate() = default;
    virtual void didReceive(const NotificationResponse& response) = 0;
};

// Where the user's answers to the process's notifications arrive. A
// notification plug-in becomes its delegate when it is made, so the host can
// put a delegate of its own in front and pass every answer on.
class NotificationCentre {
public:
    // The process's centre, made at first use.
    static NotificationCentre& current();

    // Not owned: a delegate must outlive its place here and in any delegate
    // that wraps it.
    NotificationCentreDelegate* delegate() const { return delegate_; }
    void setDelegate(NotificationCentreDelegate* delegate) { delegate_ = delegate; }

    // A user's answer, handed to the delegate; dropped when there is none.
    void receive(const NotificationResponse& response);

private:
    NotificationCentreDelegate* delegate_ = nullptr;
};

}  // namespace zivo::platform
