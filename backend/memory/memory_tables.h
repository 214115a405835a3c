#pragma once

#include "backend/store/database.h"

namespace zivo::memory {

// `memory_settings`, `memory_segments`, `memory_items` and `memory_ai` with
// their indexes.
void createMemoryTables(store::Database& db);

}  // namespace zivo::memory
