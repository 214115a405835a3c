#pragma once

#include <functional>
#include <memory>

#include "backend/memory/report_model.h"
#include "backend/shell/backend_module.h"

namespace zivo::memory {

// How the program gives the memory report its model: a client made when the
// report first needs one (none without a key), and the usage recorder. Left
// empty, no model is wired and reports answer reason `no_key`.
struct ReportModelWiring {
    std::function<std::shared_ptr<ReportModel>(const shell::BackendContext&)> makeClient;
    UsageRecorder recordUsage;
};

// The day's memory: its tables, the clean-up at start and the /memory paths.
shell::BackendModule backendModule(ReportModelWiring wiring = {});

}  // namespace zivo::memory
