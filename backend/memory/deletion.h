#pragma once
// What the user can delete: one heard line, a day, today or everything.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/database.h"

namespace zivo::memory {

// Deletes by `scope` (segment with `id`; today; day with `day`; all) and answers
// the number of segments deleted. Daily model counts and settings stay.
// Refusals: "Which line?", "Which day?", "Delete what?".
int deleteMemory(store::Database& db, const nlohmann::json& request, const std::string& today);

}  // namespace zivo::memory
