// POST /assistant, /command, /assist/stream and the continuations of a paused
// plan (/assistant/continue, /assist/continue/stream); the AI switch's
// /assistant/status and /assistant/settings.
#pragma once

#include "backend/assistant/turn.h"
#include "backend/shell/backend_context.h"
#include "backend/shell/route_table.h"

namespace zivo::assistant {

// The turn's services from the shell's preferences and status sources.
TurnServices turnServices(zivo::shell::BackendContext& context);

void addAssistantRoutes(zivo::shell::BackendContext& context, zivo::shell::RouteTable& routes);

}  // namespace zivo::assistant
