#pragma once
// The hosted model as a feature below the planner needs it (mail sorting, the
// memory report): one request, one answer. The program wires it to the
// planner's model client; tests use a fake.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/database.h"

namespace zivo::shell {

class BackendContext;

struct ModelAnswer {
    std::string outputText;                           // the response's output text ("" when none)
    nlohmann::json usage = nlohmann::json::object();  // the response's `usage` object as answered
};

class HostedModel {
public:
    virtual ~HostedModel() = default;
    // Sends one Responses API request body as given. Throws any std::exception
    // when the service could not be reached or answered with a failure.
    virtual ModelAnswer respond(const nlohmann::json& requestBody) = 0;
};

// Makes the model client on first need; none while no key is set.
using HostedModelFactory = std::function<std::shared_ptr<HostedModel>()>;

// Records one call's usage for the day: model, the response's usage, 0 hosted
// searches, 1 request. Called outside any transaction of the caller's.
using ModelUsageRecorder =
    std::function<void(store::Database& db, const std::string& model, const nlohmann::json& usage)>;

// How the program gives a feature its model: a client made when the feature
// first needs one (none without a key), and the usage recorder. Left empty, no
// model is wired.
struct HostedModelWiring {
    std::function<std::shared_ptr<HostedModel>(const BackendContext&)> makeClient;
    ModelUsageRecorder recordUsage;
};

}  // namespace zivo::shell
