#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::planner {

// Makes the process's one Planner, answers the planner's status and usage on
// the shell's status seam, and installs the planner for the assistant turn.
zivo::shell::BackendModule backendModule();

}  // namespace zivo::planner
