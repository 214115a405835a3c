#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::mail {

// Mail: its tables, the mail settings, the store of sorted mail with its
// announcements and sender verdicts, the Mail room's state, Apple Mail items
// from the host, account nicknames and disconnecting, and the mail count of
// the assistant status.
shell::BackendModule backendModule();

}  // namespace zivo::mail
