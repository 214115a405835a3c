#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::remote {

// The Wi-Fi remote: the process's `Connections` and the /connections paths.
// ZIVO_REMOTE_LAN_IP sets the address it binds and advertises, and
// ZIVO_REMOTE_PORT its port (tests); otherwise the private LAN address and 8767.
shell::BackendModule backendModule();

}  // namespace zivo::remote
