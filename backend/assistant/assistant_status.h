#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/shell/backend_context.h"
#include "backend/store/database.h"

namespace zivo::assistant {

// The planner's default model, used when OPENAI_MODEL is not set.
inline constexpr const char* kDefaultPlannerModel = "gpt-5-nano";

// The `usage` table: the planner's requests, tokens and cost per day and model.
void createUsageTable(store::Database& db);

// The five helpers as {name, role}, in their fixed order.
nlohmann::json plannerHelpers();

// The planner's status while no model client can be made (no key).
nlohmann::json plannerStatusWithoutClient(bool aiEnabled, const std::string& model);

// Fills each of the context's status sources that no module has set with its
// stand-in. OPENAI_MODEL is read here, once at start.
void installStandInSources(shell::BackendContext& context);

// The whole /assistant/status answer for the current `ai_enabled`.
nlohmann::json assistantStatus(const shell::BackendContext& context, store::Database& db);

// The planner's status sentence, for the start line.
std::string plannerStatusText(const shell::BackendContext& context);

// Sums of the usage table for today (local date) and for all days. Without the
// planner's price list no model counts as priced.
nlohmann::json usageSummaryFromTable(store::Database& db);

}  // namespace zivo::assistant
