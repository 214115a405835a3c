// The devices tool the model calls: switching a demo device on or off.
#pragma once

#include "backend/shell/server_tools.h"

namespace zivo::devices {

void addDevicesTools(shell::ServerTools& tools);

}  // namespace zivo::devices
