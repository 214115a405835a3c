#pragma once

#include "backend/shell/backend_context.h"
#include "backend/shell/route_table.h"

namespace zivo::program {

// The program's own rows: /version (what runs, where its data is, which keys
// are set) and /state (the snapshot every module added its part to).
void addProgramRoutes(shell::BackendContext& context, shell::RouteTable& routes);

}  // namespace zivo::program
