#pragma once

#include "engine/encodable_value.h"
#include "host/services/desktop_control/desktop_session.h"
#include "host/services/desktop_control/rules/status_controls.h"
#include "host/services/desktop_control/status/status_readers.h"
#include "host/services/desktop_control/status/status_workers.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace zivo::host::desktop_control {

// The carrier of the status reports and controls: running apps, hide,
// battery, storage, network, volume, brightness, Do Not Disturb and the
// combined status. Storage, network and the combined status read on the
// workers; every answer reaches its callback once, on the main thread.
class StatusActions {
public:
    using Answer = std::function<void(engine::EncodableMap)>;

    struct Parts {
        DesktopSession& session;
        StatusReaders& readers;
        StatusWorkers& workers;
        // The keyboard-control opt-in, asked at each brightness request.
        std::function<bool()> keyboardControlAllowed;
        // This process, never among the running apps.
        std::int64_t ownPid = 0;
    };

    explicit StatusActions(Parts parts);
    ~StatusActions();

    // Called on the main thread with a kind of `kStatusKinds`.
    void perform(const QString& kind, const engine::EncodableMap& action, Answer answer);

private:
    StatusOutcome runningApps();
    StatusOutcome hide(const engine::EncodableMap& action);
    void brightness(const engine::EncodableMap& action, Answer answer);
    void combined(Answer answer);

    Parts parts_;
    // Ends the answers of coroutines still running when this goes away.
    std::unique_ptr<QObject> context_;
    // Cleared on destruction, so work finishing on a worker drops its answer.
    std::shared_ptr<bool> alive_;
};

}  // namespace zivo::host::desktop_control
