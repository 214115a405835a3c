#pragma once

#include "backend/server/backend_module.h"

namespace zivo::tasks {

// The legacy `tasks` table and GET /tasks, from which the app imports once.
server::BackendModule backendModule();

}  // namespace zivo::tasks
