#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::tasks {

// The legacy `tasks` table and GET /tasks, from which the app imports once.
shell::BackendModule backendModule();

}  // namespace zivo::tasks
