#pragma once

#include <string>
#include <vector>

#include "backend/shell/backend_module.h"

namespace zivo::planner {

// Makes the process's one Planner, answers the planner's status and usage on
// the shell's status seam, and installs the planner for the assistant turn.
// The model is offered the tools in `toolOrder`, the modules' server tools
// among them, so the modules that register those start before the planner.
zivo::shell::BackendModule backendModule(std::vector<std::string> toolOrder);

}  // namespace zivo::planner
