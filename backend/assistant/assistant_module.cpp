/*
 * Plugs the assistant into the shell: the returned module only carries two callbacks, one for the
 * store's schema and one for the routes, and nothing is set up until they are called.
 */
#include "backend/assistant/assistant_module.h"

#include "backend/assistant/assistant_routes.h"
#include "backend/assistant/assistant_status.h"
#include "backend/assistant/rules.h"
#include "backend/skills/step_check.h"

namespace zivo::assistant {

zivo::shell::BackendModule backendModule() {
    zivo::shell::BackendModule module;
    module.name = "assistant";
    module.addTables = [](zivo::store::SchemaRegistry& schema) { schema.add("usage", createUsageTable); };
    module.addRoutes = [](zivo::shell::BackendContext& context, zivo::shell::RouteTable& routes) {
        installStandInSources(context);
        registerLocalIntents(context.localIntents());
        addAssistantRoutes(context, routes);
        // The skill editor refuses steps the rules could not run on their own.
        zivo::skills::setStepCheck([](std::string_view step, zivo::store::Database& db) {
            // The database comes from whoever asks for the check, so no connection is held here
            // between calls.
            return stepProblem(step, std::string(zivo::mac_actions::DEFAULT_BROWSER), {}, &db);
        });
    };
    return module;
}

}  // namespace zivo::assistant
