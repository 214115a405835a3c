#pragma once

#include "backend/server/backend_context.h"
#include "backend/server/route_table.h"

namespace zivo::program {

// The program's own rows: /version (what runs, where its data is, which keys
// are set) and /state (the snapshot every module added its part to).
void addProgramRoutes(server::BackendContext& context, server::RouteTable& routes);

}  // namespace zivo::program
