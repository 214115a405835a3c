// The local command rules and the assistant turn, as the backend program
// plugs them in: the assistant paths.
#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::assistant {

zivo::shell::BackendModule backendModule();

}  // namespace zivo::assistant
