#pragma once

#include "backend/shell/hosted_model.h"

namespace zivo::program {

// Mail sorting and the memory report ask the same hosted model as the planner,
// through the planner's client (its key, time-out, retry and failure
// sentences), and record their usage in the same table.
shell::HostedModelWiring plannerModel();

}  // namespace zivo::program
