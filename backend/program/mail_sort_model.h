#pragma once

#include "backend/mail/mail_module.h"

namespace zivo::program {

// Mail sorting asks the same hosted model as the planner, through the
// planner's client (its key, time-out, retry and failure sentences), and
// records its usage in the same table.
mail::SortModelWiring mailSortModel();

}  // namespace zivo::program
