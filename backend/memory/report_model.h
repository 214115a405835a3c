#pragma once
// The hosted model as the memory report needs it: one request, one answer.
// The backend's model client implements it; tests use a fake.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/database.h"

namespace zivo::memory {

struct ModelAnswer {
    std::string outputText;                           // the response's output text ("" when none)
    nlohmann::json usage = nlohmann::json::object();  // the response's `usage` object as answered
};

class ReportModel {
public:
    virtual ~ReportModel() = default;
    // Sends one Responses API request body as given. Throws any std::exception
    // when the service could not be reached or answered with a failure.
    virtual ModelAnswer respond(const nlohmann::json& requestBody) = 0;
};

// Makes the model client on first need; none while no key is set.
using ReportModelFactory = std::function<std::shared_ptr<ReportModel>()>;

// Records one call's usage for the day: model, the response's usage, 0 hosted
// searches, 1 request. Called outside any transaction of the caller's.
using UsageRecorder = std::function<void(store::Database& db, const std::string& model, const nlohmann::json& usage)>;

}  // namespace zivo::memory
