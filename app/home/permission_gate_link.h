/*
 * Fits the app's shared permission gate to the interface the start-up expects. Most calls go
 * straight to the gate, which holds the state; the link itself keeps only the listener's
 * connection. Destroying the link ends that connection and leaves the gate alone, while `dispose`
 * also disposes of the shared gate.
 */
#pragma once

#include "app/home/home_startup_ports.h"
#include "app/permissions/permission_gate.h"

#include <QMetaObject>

namespace zivo::home {

// The start-up's permission gate over the app's one `PermissionGate`, the
// one the checklist shows.
class PermissionGateLink final : public PermissionGateApi {
public:
    explicit PermissionGateLink(permissions::PermissionGate& gate) : gate_(gate) {}
    ~PermissionGateLink() override;

    QCoro::Task<bool> start(bool handsFree, QString dismissedHold) override {
        // The flag is wrapped in the gate's own feature type; the earlier hold key is moved along,
        // as it is not needed here again.
        return gate_.start(permissions::FeaturesOn{handsFree}, std::move(dismissedHold));
    }
    bool gated() const override { return gate_.gated(); }
    void close() override { gate_.close(); }
    QString holdKey() const override { return gate_.holdKey(); }
    std::optional<PermissionStates> snapshot() const override;
    void setMailConnector(bool on) override { gate_.setMailConnector(on); }
    void setListener(std::function<void()> listener) override;
    void dispose() override;

private:
    // Borrowed: the gate must outlive the link, whose destructor still uses the connection to it.
    permissions::PermissionGate& gate_;
    QMetaObject::Connection listening_;
};

}  // namespace zivo::home
