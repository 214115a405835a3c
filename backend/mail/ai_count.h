#pragma once

#include <string>

#include "backend/store/database.h"

namespace zivo::mail {

// Messages the model sorted on that local day ("YYYY-MM-DD").
int aiUsedOn(store::Database& db, const std::string& day);

}  // namespace zivo::mail
