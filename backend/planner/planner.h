// `Planner`: hands a request to the hosted model, runs the modules' server
// tools at once, turns every other tool call into an action step for the client and
// pauses until the client posts the outcomes. One per process, shared by every
// request thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backend/assistant/planner_port.h"
#include "backend/planner/conversation.h"
#include "backend/planner/model_client.h"
#include "backend/planner/pending_plans.h"
#include "backend/shell/server_tools.h"

namespace zivo::planner {

struct PlannerSetup {
    std::string model;
    // OPENAI_API_KEY, read afresh while there is no client.
    std::function<std::optional<std::string>()> readKey;
    upstream::ServiceAddress address;
    // Epoch seconds; tests move it to expire paused plans.
    std::function<double()> now;
    // The modules' tools the planner runs at once; they outlive the planner.
    const shell::ServerTools* serverTools = nullptr;
    // What the model is offered (`toolCatalogue`).
    nlohmann::json catalogue;
};

class Planner : public assistant::PlannerPort {
public:
    explicit Planner(PlannerSetup setup);

    // Makes the client when there is none and a key is found. The client is
    // made once, under the lock, and kept for the life of the process.
    bool ready() override;
    // Opens the connection to the service ahead of need; failures are ignored.
    void warm();
    // {ai_configured, ai_enabled, ai_active, model, helpers, status}.
    nlohmann::json status(bool aiEnabled);

    assistant::Json start(store::Database& db, const assistant::PlannerStart& request,
                          const assistant::TextCallback& onText) override;
    assistant::Json resume(store::Database& db, const std::string& continuation, const assistant::Json& results,
                           const assistant::ContextApp& contextApp, const assistant::TextCallback& onText) override;

    const std::string& model() const { return setup_.model; }

private:
    std::shared_ptr<ModelClient> client();
    assistant::Json drive(store::Database& db, Conversation& conversation, const assistant::TextCallback& onText);
    nlohmann::json callModel(ModelClient& client, const Conversation& conversation,
                             const assistant::TextCallback& onText);
    // Runs or records each function call of one response; answers the steps
    // the client must carry out.
    nlohmann::json workCalls(store::Database& db, const nlohmann::json& response, Conversation& conversation);

    PlannerSetup setup_;
    std::shared_ptr<upstream::UpstreamClient> http_;
    std::mutex clientLock_;
    std::shared_ptr<ModelClient> client_;
    PendingPlans pending_;
};

// The answer of a plan that ends with a reply.
assistant::Json finish(const std::string& answer, const Conversation& conversation);

}  // namespace zivo::planner
