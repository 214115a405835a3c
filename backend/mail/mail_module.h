#pragma once

#include <functional>
#include <memory>

#include "backend/mail/sorting/sort_model.h"
#include "backend/shell/backend_module.h"

namespace zivo::mail {

// Mail: its tables, the mail settings, the store of sorted mail with its
// announcements and sender verdicts, sorting by rules and by the model, the
// Mail room's state, Apple Mail items from the host, account nicknames and
// disconnecting, and the mail count of the assistant status.
shell::BackendModule backendModule(SortModelWiring wiring = {});

}  // namespace zivo::mail
