#pragma once

#include "app/base/json_value.h"
#include "app/home/home_startup_ports.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "platform/timers/one_shot_timer.h"

#include <memory>

namespace zivo::home {

// The permission gate's start over `zivo/permissions` until its checklist
// lands: reads the host's status map, gates when a required permission is
// missing or the app runs from the wrong place, and reads the status again
// every second while gated and whenever the host says it changed. A host
// without the service leaves no snapshot and never gates.
class StatusPermissionGate final : public PermissionGateApi {
public:
    StatusPermissionGate(engine::MessengerEnd& appEnd, platform::TimerSource& timers);
    ~StatusPermissionGate() override;

    QCoro::Task<bool> start() override;
    std::optional<PermissionStates> snapshot() const override;
    // The checklist that lists the Apple Mail row comes with the panel.
    void setMailConnector(bool) override {}
    void setListener(std::function<void()> listener) override { listener_ = std::move(listener); }
    void dispose() override;

    bool gated() const { return gated_; }

private:
    QCoro::Task<void> refresh();
    void armPoll();

    engine::MethodChannel channel_;
    platform::TimerSource& timers_;
    std::optional<Json> status_;
    bool gated_ = false;
    bool disposed_ = false;
    std::function<void()> listener_;
    std::unique_ptr<platform::OneShotTimer> poll_;
};

// The host's status map read as the gate reads it: whether every required
// permission (microphone, speech, accessibility, notifications) is granted
// and the app runs from its proper place.
bool permissionsLetThrough(const Json& status);
PermissionStates permissionStatesOf(const Json& status);

}  // namespace zivo::home
