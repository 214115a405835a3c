#pragma once
// The hosted model as mail sorting needs it: one request, one answer. The
// program wires it to the backend's model client; tests use a fake.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/database.h"

namespace zivo::mail {

struct ModelAnswer {
    std::string outputText;                           // the response's output text ("" when none)
    nlohmann::json usage = nlohmann::json::object();  // the response's `usage` object as answered
};

class SortModel {
public:
    virtual ~SortModel() = default;
    // Sends one Responses API request body as given. Throws any std::exception
    // when the service could not be reached or answered with a failure.
    virtual ModelAnswer respond(const nlohmann::json& requestBody) = 0;
};

// Makes the model client on first need; none while the AI switch is off or no
// key is set.
using SortModelFactory = std::function<std::shared_ptr<SortModel>()>;

// Records one call's usage for the day: model, the response's usage, 0 hosted
// searches, 1 request.
using UsageRecorder = std::function<void(store::Database& db, const std::string& model, const nlohmann::json& usage)>;

}  // namespace zivo::mail
