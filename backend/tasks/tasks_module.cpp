/*
 * Builds the backend module that registers the tasks table and serves its rows as JSON, connecting
 * to the database on each request.
 */
#include "backend/tasks/tasks_module.h"

#include "backend/tasks/legacy_tasks.h"

namespace zivo::tasks {

shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "tasks";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("tasks", createTasksTable); };
    module.addRoutes = [](shell::BackendContext& context, shell::RouteTable& routes) {
        // The handler runs later, after this function has returned, so the context must outlive
        // it.
        shell::BackendContext* ctx = &context;
        routes.addGet("/tasks", [ctx](const shell::RouteRequest&) {
            store::Database db = ctx->connect();
            return shell::Reply::ofJson({{"tasks", listing(db)}});
        });
    };
    return module;
}

}  // namespace zivo::tasks
