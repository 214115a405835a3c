#pragma once

#include <string>

#include "backend/store/database.h"

namespace zivo::mail {

// Messages the model sorted on that local day ("YYYY-MM-DD").
int aiUsedOn(store::Database& db, const std::string& day);

// Adds `messages` to the day's count in one statement, so concurrent
// requests never lose counts.
void addAiUse(store::Database& db, const std::string& day, int messages);

}  // namespace zivo::mail
