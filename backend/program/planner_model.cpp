/*
 * Adapts the planner's model client to the shell's hosted-model interface, so other modules can
 * ask the model without depending on the planner. The wiring carries two functions: one builds a
 * client from the context's secret, the other books usage in a database the caller passes in.
 */
#include "backend/program/planner_model.h"

#include "backend/planner/model_client.h"
#include "backend/planner/model_response.h"
#include "backend/planner/usage.h"
#include "backend/shell/backend_context.h"
#include "backend/shell/local_clock.h"

namespace zivo::program {
namespace {

class PlannerModel : public shell::HostedModel {
public:
    explicit PlannerModel(std::shared_ptr<planner::ModelClient> client) : client_(std::move(client)) {}

    shell::ModelAnswer respond(const nlohmann::json& requestBody) override {
        const nlohmann::json response = client_->respond(requestBody);
        // An answer without usage yields an empty object, so the caller still gets its text.
        return {planner::outputText(response), response.value("usage", nlohmann::json::object())};
    }

private:
    std::shared_ptr<planner::ModelClient> client_;
};

}  // namespace

shell::HostedModelWiring plannerModel() {
    shell::HostedModelWiring wiring;
    wiring.makeClient = [](const shell::BackendContext& context) -> std::shared_ptr<shell::HostedModel> {
        auto client = planner::makeClient(context.secret("OPENAI_API_KEY").value_or(""), planner::modelServiceAddress(),
                                          std::make_shared<upstream::UpstreamClient>());
        // A null client must not be wrapped, since respond() dereferences it unchecked; the caller
        // gets null instead.
        if (!client) return nullptr;
        return std::make_shared<PlannerModel>(std::move(client));
    };
    wiring.recordUsage = [](store::Database& db, const std::string& model, const nlohmann::json& usage) {
        // Each call books one request and no searches, under the local day at the time of booking.
        planner::recordUsage(db, shell::localDay(), model, usage, /*searches=*/0, /*requests=*/1);
    };
    return wiring;
}

}  // namespace zivo::program
