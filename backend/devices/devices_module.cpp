/*
 * Connects the devices to the backend: their table goes into the schema, and their snapshot part,
 * tool and POST route are added when the routes are set up.
 */
#include "backend/devices/devices_module.h"

#include "backend/devices/devices.h"
#include "backend/devices/devices_tools.h"

namespace zivo::devices {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    // The handler keeps a copy of this pointer, so the context must outlive the route table.
    BackendContext* ctx = &context;
    context.snapshot().addPart("devices", "devices", devicesSnapshot);
    addDevicesTools(context.serverTools());

    routes.addPost("/devices/set", [ctx](const RouteRequest& request) {
        return ctx->snapshot().replyAfter([&](store::Database& db) { setDevice(db, request.body); });
    });
}

}  // namespace

shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "devices";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("devices", createDevicesTable); };
    module.addRoutes = addRoutes;
    return module;
}

}  // namespace zivo::devices
