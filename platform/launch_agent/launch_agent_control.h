#pragma once

#include <QCoro/QCoroTask>

namespace zivo::platform {

// The per-user service that keeps the backend running across logins: its
// definition is a file the caller writes; this loads, starts and removes it.
class LaunchAgentControl {
public:
    virtual ~LaunchAgentControl() = default;
    // Whether the user's service manager answers at all.
    virtual QCoro::Task<bool> instanceAnswers() = 0;
    // Stops the service and stops it starting at login; the outcome is not
    // examined (it may not have been loaded).
    virtual QCoro::Task<void> bootout() = 0;
    // Reads the definition again, then starts the service now and at every
    // login; true when that succeeded.
    virtual QCoro::Task<bool> bootstrap() = 0;
    // Stops the running service and starts it again.
    virtual QCoro::Task<void> kickstart() = 0;
};

}  // namespace zivo::platform
