#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::notes {

// The user's notes: their table, their part of the snapshot, and /bootstrap,
// /notes/save and /notes/delete.
shell::BackendModule backendModule();

}  // namespace zivo::notes
