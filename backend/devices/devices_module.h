#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::devices {

// The simulated demo devices: their table, their part of the snapshot, and
// /devices/set.
shell::BackendModule backendModule();

}  // namespace zivo::devices
