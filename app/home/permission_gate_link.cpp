/*
 * Carries the gate's snapshot and change signal over to the start-up's interface, keeping at most
 * one listener connected at a time.
 */
#include "app/home/permission_gate_link.h"

namespace zivo::home {

using permissions::ZivoPermission;

PermissionGateLink::~PermissionGateLink() {
    // The connection has no receiver object to end it, so without this the gate would go on
    // calling a listener whose link is gone.
    QObject::disconnect(listening_);
}

std::optional<PermissionStates> PermissionGateLink::snapshot() const {
    const auto& snapshot = gate_.currentSnapshot();
    if (!snapshot) return std::nullopt;
    return PermissionStates{snapshot->state(ZivoPermission::microphone), snapshot->state(ZivoPermission::speech),
                            snapshot->state(ZivoPermission::accessibility)};
}

void PermissionGateLink::setListener(std::function<void()> listener) {
    // The old listener goes first, so a replacement never leaves two connected; an empty listener
    // just ends the listening.
    QObject::disconnect(listening_);
    if (listener) listening_ = QObject::connect(&gate_, &permissions::PermissionGate::changed, std::move(listener));
}

void PermissionGateLink::dispose() {
    // Disconnected before the gate is disposed of, so no change signalled during that step reaches
    // the listener.
    QObject::disconnect(listening_);
    gate_.dispose();
}

}  // namespace zivo::home
