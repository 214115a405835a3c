/*
 * Turns the usage block of a model response into token counts and an estimated cost, and adds both
 * to a table with one row per day and model. recordUsage reads the counts with tokenCounts, prices
 * them with costOf and stores the result, so a later price change leaves recorded costs as they
 * are. usageSummary adds whether each recorded model has a price.
 */
#include "backend/planner/usage.h"

#include <array>

#include "backend/assistant/assistant_status.h"

namespace zivo::planner {
namespace {

struct Price {
    std::string_view model;
    double input;
    double cached;
    double output;
};

// US dollars per million tokens.
constexpr std::array<Price, 5> kPrices{{
    {"gpt-5-nano", 0.05, 0.005, 0.4},
    {"gpt-4.1-nano", 0.1, 0.025, 0.4},
    {"gpt-6-luna", 0.1, 0.01, 0.5},
    {"gpt-5.6-luna", 0.2, 0.02, 1.2},
    {"gpt-5-mini", 0.25, 0.025, 2.0},
}};

// Compares the whole name, so a listed name with a suffix has no price. The result points into the
// constant table and never expires.
const Price* priceOf(std::string_view model) {
    for (const auto& price : kPrices) {
        if (price.model == model) return &price;
    }
    return nullptr;
}

// A missing key, a value that is not an integer (12.0 included) or a non-object gives 0 instead of
// an exception.
std::int64_t count(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

}  // namespace

TokenCounts tokenCounts(const nlohmann::json& usage) {
    TokenCounts tokens;
    tokens.input = count(usage, "input_tokens");
    tokens.output = count(usage, "output_tokens");
    // value() throws on anything but an object, hence the test. Missing details become null, which
    // count reads as 0.
    if (usage.is_object())
        tokens.cached = count(usage.value("input_tokens_details", nlohmann::json()), "cached_tokens");
    return tokens;
}

bool hasPrice(std::string_view model) {
    return priceOf(model) != nullptr;
}

// Cached tokens are part of the input, so they are taken out before the full rate applies. For
// gpt-5-mini with 1000 input, 400 cached, 200 output and one search: (600 * 0.25 + 400 * 0.025 +
// 200 * 2.0) / 1e6 = 0.00056, plus 0.01, gives 0.01056.
double costOf(std::string_view model, const TokenCounts& tokens, int searches) {
    double cost = searches * kWebSearchPrice;
    if (const Price* price = priceOf(model)) {
        cost += (double(tokens.input - tokens.cached) * price->input + double(tokens.cached) * price->cached +
                 double(tokens.output) * price->output) /
                1e6;
    }
    return cost;
}

void recordUsage(store::Database& db, const std::string& day, const std::string& model, const nlohmann::json& usage,
                 int searches, int requests) {
    const TokenCounts tokens = tokenCounts(usage);
    db.run(
        "INSERT INTO usage (day, model, requests, input_tokens, cached_tokens, output_tokens, web_searches, cost) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (day, model) DO UPDATE SET "
        "requests = requests + excluded.requests, input_tokens = input_tokens + excluded.input_tokens, "
        "cached_tokens = cached_tokens + excluded.cached_tokens, "
        "output_tokens = output_tokens + excluded.output_tokens, "
        "web_searches = web_searches + excluded.web_searches, cost = cost + excluded.cost",
        day, model, requests, tokens.input, tokens.cached, tokens.output, searches, costOf(model, tokens, searches));
}

nlohmann::json usageSummary(store::Database& db) {
    nlohmann::json summary = assistant::usageSummaryFromTable(db);
    // Stays true for an empty table. One unpriced model makes it false, as the recorded cost then
    // lacks that model's tokens.
    bool priced = true;
    auto models = db.prepare("SELECT DISTINCT model FROM usage");
    while (models.step()) priced = priced && hasPrice(models.text("model"));
    summary["priced"] = priced;
    return summary;
}

}  // namespace zivo::planner
