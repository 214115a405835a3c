#pragma once

#include "backend/server/backend_module.h"

namespace zivo::devices {

// The simulated demo devices: their table, their part of the snapshot, and
// /devices/set.
server::BackendModule backendModule();

}  // namespace zivo::devices
