// Model usage: tokens, hosted searches and the estimated cost of every model
// call, one row per local day and model.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "backend/store/database.h"

namespace zivo::planner {

// US dollars added per hosted web search.
inline constexpr double kWebSearchPrice = 0.01;

struct TokenCounts {
    std::int64_t input = 0;  // cached ones included
    std::int64_t cached = 0;
    std::int64_t output = 0;
};

// A response's `usage`; missing numbers count 0.
TokenCounts tokenCounts(const nlohmann::json& usage);

// Whether `PRICES` lists the model.
bool hasPrice(std::string_view model);

// Estimated US dollars; a model without a price costs only its searches.
double costOf(std::string_view model, const TokenCounts& tokens, int searches);

// `record_usage`: adds one call to the row of `day` and the model. One
// statement, so concurrent requests never lose counts.
void recordUsage(store::Database& db, const std::string& day, const std::string& model, const nlohmann::json& usage,
                 int searches, int requests);

// `usage_summary`: the sums of today (local date) and of all days, and
// `priced`: whether every model in the table has a price.
nlohmann::json usageSummary(store::Database& db);

}  // namespace zivo::planner
