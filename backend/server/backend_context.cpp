/*
 * Wires up the state the routes share and puts together the assistant status answer. The answer
 * comes from three replaceable functions in `statusSources_`, which the constructor fills with
 * defaults. The AI switch is read from the preferences on each call, so a change shows in the next
 * answer.
 */
#include "backend/server/backend_context.h"

#include "backend/server/assistant_status.h"

namespace zivo::server {

// Members initialise in the order the class declares them. The paths must stay declared before the
// members built from them, and `secrets_` before `plannerModel_`, which queries it.
BackendContext::BackendContext(std::filesystem::path dataDir, std::filesystem::path programDir, bool packaged, int port,
                               store::SchemaRegistry schema, store::SecretReader::Environment environment)
    : dataDir_(std::move(dataDir)),
      programDir_(std::move(programDir)),
      packaged_(packaged),
      port_(port),
      preferences_(dataDir_ / store::kPreferencesFileName),
      secrets_(store::envFilesFor(dataDir_, programDir_, packaged_), std::move(environment)),
      store_(dataDir_ / store::kDatabaseFileName, std::move(schema)),
      plannerModel_(secrets_.secret("OPENAI_MODEL").value_or(kDefaultPlannerModel)) {
    // The lambda holds its own copy of the model name and so does not depend on the context's
    // address.
    statusSources_.plannerStatus = [model = plannerModel_](bool on) { return plannerStatusWithoutClient(on, model); };
    statusSources_.usageSummary = usageSummaryFromTable;
    // Mail sorting has not run before the mail module exists; 150 is the mail
    // settings' default daily cap.
    statusSources_.mailAiUsage = [](store::Database&) { return nlohmann::json{{"today", 0}, {"cap", 150}}; };
}

nlohmann::json BackendContext::assistantStatus(store::Database& db) const {
    nlohmann::json status = statusSources_.plannerStatus(store::aiEnabled(preferences_.read()));
    nlohmann::json usage = statusSources_.usageSummary(db);
    usage["mail_ai"] = statusSources_.mailAiUsage(db);
    status["usage"] = std::move(usage);
    return status;
}

std::string BackendContext::plannerStatusText() const {
    const nlohmann::json status = statusSources_.plannerStatus(store::aiEnabled(preferences_.read()));
    return status.value("status", std::string());
}

}  // namespace zivo::server
