#pragma once

#include "host/services/permissions/zivo_permissions.h"
#include "host/services/voice/voice_parts.h"

namespace zivo::host {

// The voice's check of its own control of the keyboard, answered by the
// permission service: the same opt-in, the same accessibility read and the
// same question the permission checklist shows.
class PermissionControlAccess final : public ControlAccess {
public:
    explicit PermissionControlAccess(ZivoPermissions& permissions) : permissions_(permissions) {}

    bool trusted(bool prompt) override { return permissions_.keyboardControlTrusted(prompt); }
    QString probe() override { return permissions_.probeAccessibility(); }

private:
    ZivoPermissions& permissions_;
};

}  // namespace zivo::host
