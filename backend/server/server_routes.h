#pragma once

#include "backend/server/backend_context.h"
#include "backend/server/route_table.h"

namespace zivo::server {

// The shell's own rows: /version, /state, /speech/settings (GET and POST),
// /assistant/status and /assistant/settings.
void addServerRoutes(BackendContext& context, RouteTable& routes);

}  // namespace zivo::server
