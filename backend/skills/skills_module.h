#pragma once

#include "backend/server/backend_module.h"

namespace zivo::skills {

// The `skills` table and the paths GET /skills, POST /skills/save,
// /skills/delete and /skills/toggle.
server::BackendModule backendModule();

}  // namespace zivo::skills
