// A Planner talking to a FakeModelServer, with a fresh database, fixed
// installed apps and a clock the test moves.
#pragma once

#include <filesystem>
#include <memory>

#include "backend/planner/planner.h"
#include "backend/shell/server_tools.h"
#include "backend/store/database.h"
#include "testing/backend/fake_model_server.h"

namespace zivo::planner::testing {

// The server tools the program's modules register.
const shell::ServerTools& moduleServerTools();
// What the program offers the model.
const nlohmann::json& programCatalogue();

class PlannerFixture {
public:
    PlannerFixture();
    ~PlannerFixture();

    // A typed request as the turn hands it over.
    nlohmann::json start(const std::string& text, const assistant::TextCallback& onText = nullptr);
    nlohmann::json resume(const std::string& token, const nlohmann::json& results,
                          const assistant::TextCallback& onText = nullptr);

    // The `input` the planner sent on its n-th model call.
    nlohmann::json sentInput(std::size_t call) const;

    store::Database& db() { return *db_; }
    FakeModelServer model;
    double now = 1'800'000'000;
    assistant::PlannerStart request;
    std::unique_ptr<Planner> planner;

private:
    std::filesystem::path folder_;
    std::unique_ptr<store::Database> db_;
};

}  // namespace zivo::planner::testing
