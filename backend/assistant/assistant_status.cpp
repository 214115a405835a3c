#include "backend/assistant/assistant_status.h"

#include <cmath>

#include "backend/shell/local_clock.h"
#include "backend/store/preferences.h"

namespace zivo::assistant {

// Leaves an existing table as it is. The primary key allows one row per day and model, so further
// requests of that day must be added into the same row.
void createUsageTable(store::Database& db) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS usage ("
        "day TEXT NOT NULL, model TEXT NOT NULL, requests INTEGER NOT NULL, "
        "input_tokens INTEGER NOT NULL, cached_tokens INTEGER NOT NULL, "
        "output_tokens INTEGER NOT NULL, web_searches INTEGER NOT NULL, "
        "cost REAL NOT NULL, PRIMARY KEY (day, model))");
}

nlohmann::json plannerHelpers() {
    return nlohmann::json::array({
        {{"name", "Planner"}, {"role", "Understands your request and splits it into steps."}},
        {{"name", "Notes"},
         {"role",
          "Finds, reads and creates notes, manages your tasks and reminders, and reads your "
          "important email."}},
        {{"name", "Computer"},
         {"role",
          "Opens and hides apps, checks battery, storage and Wi-Fi, sets volume and "
          "brightness, types and runs your workflows."}},
        {{"name", "Web"}, {"role", "Looks things up on the web and opens searches, pages and browser tabs."}},
        {{"name", "Settings"}, {"role", "Changes Zivo\u2019s voice, listening, login, skills and demo devices."}},
    });
}

nlohmann::json plannerStatusWithoutClient(bool aiEnabled, const std::string& model) {
    return {
        {"ai_configured", false},
        {"ai_enabled", aiEnabled},
        {"ai_active", false},
        {"model", model},
        {"helpers", plannerHelpers()},
        {"status", "Add your OpenAI key in Settings \u2192 API keys to turn on AI helpers."},
    };
}

namespace {

nlohmann::json sums(store::Statement& query) {
    // Starts from zeros so that each key exists even if the query gives no row. One step is
    // enough, as an aggregate without GROUP BY yields a single row.
    nlohmann::json totals = {{"requests", 0},      {"input_tokens", 0}, {"cached_tokens", 0},
                             {"output_tokens", 0}, {"web_searches", 0}, {"cost", 0}};
    if (query.step()) {
        for (const char* column : {"requests", "input_tokens", "cached_tokens", "output_tokens", "web_searches"}) {
            totals[column] = query.integer(column);
        }
        // Rounds to millionths, which hides the noise of summed floating-point costs: 0.0012345678
        // becomes 1234.5678, then 1235, then 0.001235.
        totals["cost"] = std::round(query.real("cost") * 1e6) / 1e6;
    }
    return totals;
}

}  // namespace

nlohmann::json usageSummaryFromTable(store::Database& db) {
    // SUM over no rows is NULL in SQL, so COALESCE turns an empty day into zeros. The text must
    // end at the table name, because the WHERE for today is appended to it.
    static constexpr const char* kSums =
        "SELECT COALESCE(SUM(requests), 0) AS requests, "
        "COALESCE(SUM(input_tokens), 0) AS input_tokens, "
        "COALESCE(SUM(cached_tokens), 0) AS cached_tokens, "
        "COALESCE(SUM(output_tokens), 0) AS output_tokens, "
        "COALESCE(SUM(web_searches), 0) AS web_searches, "
        "COALESCE(SUM(cost), 0.0) AS cost FROM usage";
    auto today = db.prepare(std::string(kSums) + " WHERE day = ?1");
    today.bindAll(shell::localDay());
    auto total = db.prepare(kSums);
    auto rows = db.prepare("SELECT COUNT(*) AS n FROM usage");
    rows.step();
    // priced is true only while the table is empty; one recorded row, for whatever day, makes it
    // false.
    return {{"today", sums(today)}, {"total", sums(total)}, {"priced", rows.integer("n") == 0}};
}

void installStandInSources(shell::BackendContext& context) {
    auto& sources = context.statusSources();
    if (!sources.plannerStatus) {
        // The model name is copied into the callback, so later status calls do not read the secret
        // again.
        const std::string model = context.secret("OPENAI_MODEL").value_or(kDefaultPlannerModel);
        sources.plannerStatus = [model](bool on) { return plannerStatusWithoutClient(on, model); };
    }
    if (!sources.usageSummary) sources.usageSummary = usageSummaryFromTable;
}

nlohmann::json assistantStatus(const shell::BackendContext& context, store::Database& db) {
    const auto& sources = context.statusSources();
    nlohmann::json status = sources.plannerStatus(store::aiEnabled(context.preferences().read()));
    nlohmann::json usage = sources.usageSummary(db);
    // A part whose key equals one from the summary replaces that value, so the keys must differ.
    for (const auto& part : sources.usageParts) usage[part.key] = part.read(db);
    status["usage"] = std::move(usage);
    return status;
}

std::string plannerStatusText(const shell::BackendContext& context) {
    const nlohmann::json status = context.statusSources().plannerStatus(store::aiEnabled(context.preferences().read()));
    return status.value("status", std::string());
}

}  // namespace zivo::assistant
