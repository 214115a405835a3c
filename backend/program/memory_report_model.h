#pragma once

#include "backend/memory/memory_module.h"

namespace zivo::program {

// The memory report asks the same hosted model as the planner, through the
// planner's client (its key, time-out, retry and failure sentences), and
// records its usage in the same table.
memory::ReportModelWiring memoryReportModel();

}  // namespace zivo::program
