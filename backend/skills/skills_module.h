#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::skills {

// The `skills` table and the paths GET /skills, POST /skills/save,
// /skills/delete and /skills/toggle.
shell::BackendModule backendModule();

}  // namespace zivo::skills
