#pragma once

#include "backend/shell/backend_context.h"
#include "backend/shell/route_table.h"

namespace zivo::program {

inline constexpr const char* kMoveAsidePath = "/data/move-aside";

// What /version answers: what runs, where its data is, which keys are set.
nlohmann::json versionAnswer(const shell::BackendContext& context);

// The program's own rows: /version, /state (the snapshot every module added
// its part to), and /data/move-aside, which has nothing to do once the
// modules run on a data file that could be opened.
void addProgramRoutes(shell::BackendContext& context, shell::RouteTable& routes);

}  // namespace zivo::program
