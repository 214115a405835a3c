// POST /assistant, /command and /assist/stream; the AI switch's
// /assistant/status and /assistant/settings.
#pragma once

#include "backend/assistant/turn.h"
#include "backend/server/backend_context.h"
#include "backend/server/route_table.h"

namespace zivo::assistant {

// The turn's services from the shell's preferences and status sources.
TurnServices turnServices(zivo::server::BackendContext& context);

void addAssistantRoutes(zivo::server::BackendContext& context, zivo::server::RouteTable& routes);

}  // namespace zivo::assistant
