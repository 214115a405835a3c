/*
 * Builds the planner when the shell adds routes and connects it to the rest of the backend. The
 * status callback, the assistant and the speech warm-up share the same Planner through a shared
 * pointer. No route is added here, as the planner is reached through those connections.
 */
#include "backend/planner/planner_module.h"

#include <chrono>

#include "backend/assistant/assistant_status.h"
#include "backend/planner/planner.h"
#include "backend/planner/tool_catalogue.h"
#include "backend/planner/usage.h"
#include "backend/speech/speech_module.h"

namespace zivo::planner {
namespace {

double epochSeconds() {
    // Wall-clock seconds with their fraction, used to date and expire paused plans.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

zivo::shell::BackendModule backendModule(std::vector<std::string> toolOrder) {
    zivo::shell::BackendModule module;
    module.name = "planner";
    module.addRoutes = [toolOrder = std::move(toolOrder)](zivo::shell::BackendContext& context,
                                                          zivo::shell::RouteTable&) {
        PlannerSetup setup;
        setup.model = context.secret("OPENAI_MODEL").value_or(assistant::kDefaultPlannerModel);
        // Holds the context by reference, so the context must outlive the planner.
        setup.readKey = [&context] { return context.secret("OPENAI_API_KEY"); };
        setup.address = modelServiceAddress();
        setup.now = epochSeconds;
        setup.serverTools = &context.serverTools();
        // The catalogue is built once, here. Server tools registered later would not be offered to
        // the model, which is why their modules must start first.
        setup.catalogue = toolCatalogue(context.serverTools(), toolOrder);
        auto planner = std::make_shared<Planner>(std::move(setup));

        auto& sources = context.statusSources();
        sources.plannerStatus = [planner](bool on) { return planner->status(on); };
        sources.usageSummary = [](store::Database& db) { return usageSummary(db); };
        assistant::installPlanner(planner);
        // The speech warm-up on the wake word also opens the model's connection.
        if (auto speech = speech::runningSpeechService()) speech->setPlannerWarm([planner] { planner->warm(); });
    };
    return module;
}

}  // namespace zivo::planner
