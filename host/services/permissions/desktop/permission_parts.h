#pragma once

#include "host/front/zivo_front.h"
#include "host/services/desktop_control/confirmer.h"
#include "host/services/permissions/zivo_permissions.h"

#include <cstdint>

namespace zivo::host {

// The permission service's parts on this desktop: the sound server's
// sources, the recogniser's model files, the session bus's notification
// server, XTEST, the accessibility bus, the opt-in question in a message
// box, the desktop's settings (the host's windows step aside for them through
// `front`, which must outlive the parts) and this program's own file.
PermissionParts desktopPermissionParts(std::int64_t ownPid, const ZivoFront& front);

// The keyboard-control opt-in question, "Cancel" its default.
desktop_control::Confirmation keyboardControlQuestion();

}  // namespace zivo::host
