#pragma once

#include "backend/store/database.h"

namespace zivo::mail {

// Creates the missing mail tables: settings, accounts, messages, sender
// verdicts, known people, the model's daily count and reply drafts.
void createMailTables(store::Database& db);

}  // namespace zivo::mail
