// The local command rules and the assistant turn, as the backend program
// plugs them in: the assistant paths.
#pragma once

#include "backend/server/backend_module.h"

namespace zivo::assistant {

zivo::server::BackendModule backendModule();

}  // namespace zivo::assistant
