#pragma once

#include <functional>
#include <memory>

#include "backend/mail/sort_model.h"
#include "backend/shell/backend_module.h"

namespace zivo::mail {

// How the program gives mail sorting its model: a client made when sorting
// first needs one (none without a key), and the usage recorder. Left empty,
// no model is wired and mail is sorted by the rules alone.
struct SortModelWiring {
    std::function<std::shared_ptr<SortModel>(const shell::BackendContext&)> makeClient;
    UsageRecorder recordUsage;
};

// Mail: its tables, the mail settings, the store of sorted mail with its
// announcements and sender verdicts, sorting by rules and by the model, the
// Mail room's state, Apple Mail items from the host, account nicknames and
// disconnecting, and the mail count of the assistant status.
shell::BackendModule backendModule(SortModelWiring wiring = {});

}  // namespace zivo::mail
