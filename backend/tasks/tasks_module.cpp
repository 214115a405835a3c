#include "backend/tasks/tasks_module.h"

#include "backend/tasks/legacy_tasks.h"

namespace zivo::tasks {

server::BackendModule backendModule() {
    server::BackendModule module;
    module.name = "tasks";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("tasks", createTasksTable); };
    module.addRoutes = [](server::BackendContext& context, server::RouteTable& routes) {
        server::BackendContext* ctx = &context;
        routes.addGet("/tasks", [ctx](const server::RouteRequest&) {
            store::Database db = ctx->connect();
            return server::Reply::ofJson({{"tasks", listing(db)}});
        });
    };
    return module;
}

}  // namespace zivo::tasks
