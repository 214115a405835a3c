#pragma once

#include <functional>
#include <memory>

#include "backend/memory/report_model.h"
#include "backend/shell/backend_module.h"

namespace zivo::memory {

// The day's memory: its tables, the clean-up at start and the /memory paths.
shell::BackendModule backendModule(ReportModelWiring wiring = {});

}  // namespace zivo::memory
