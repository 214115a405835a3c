#pragma once

#include <functional>
#include <string>

#include "backend/shell/backend_context.h"
#include "backend/shell/route_table.h"
#include "backend/store/database.h"
#include "backend/store/store.h"

namespace zivo::shell {

// What a backend module plugs into the shell. Each member is optional.
//
// A module `xyz` provides, in its header "backend/xyz/xyz_module.h", the
// function
//     zivo::shell::BackendModule zivo::xyz::backendModule();
// and its CMake target `zivo_backend_xyz`; the program lists every module in
// main.cpp and runs them in that order at start.
struct BackendModule {
    std::string name;
    // Adds the module's CREATE TABLE IF NOT EXISTS steps; they run inside every
    // `connect`, in module order.
    std::function<void(store::SchemaRegistry&)> addTables;
    // Runs once at start inside the start-up transaction (clean-ups).
    std::function<void(store::Database&)> atStart;
    // Makes the module's process-wide objects and adds its routes; may add a
    // part to the snapshot, fill in the context's status sources and register
    // its local intents and server tools.
    std::function<void(BackendContext&, RouteTable&)> addRoutes;
};

}  // namespace zivo::shell
