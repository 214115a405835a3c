#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/database.h"

namespace zivo::server {

// The planner's default model, used when OPENAI_MODEL is not set.
inline constexpr const char* kDefaultPlannerModel = "gpt-5-nano";

// The `usage` table: the planner's requests, tokens and cost per day and model.
void createUsageTable(store::Database& db);

// The five helpers as {name, role}, in their fixed order.
nlohmann::json plannerHelpers();

// The planner's status while no model client can be made (no key).
nlohmann::json plannerStatusWithoutClient(bool aiEnabled, const std::string& model);

// Sums of the usage table for today (local date) and for all days. Without the
// planner's price list no model counts as priced.
nlohmann::json usageSummaryFromTable(store::Database& db);

}  // namespace zivo::server
