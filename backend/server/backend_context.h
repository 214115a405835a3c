#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/server/snapshot.h"
#include "backend/store/database.h"
#include "backend/store/preferences.h"
#include "backend/store/secrets.h"
#include "backend/store/store.h"

namespace zivo::server {

// Where /assistant/status and the start line get their parts. The shell fills
// in stand-ins (no planner: the "no key" status; usage straight from the usage
// table; no mail sorting yet); the planner and mail modules replace them in
// their `addRoutes`.
struct AssistantStatusSources {
    // {ai_configured, ai_enabled, ai_active, model, helpers, status} for the switch.
    std::function<nlohmann::json(bool aiEnabled)> plannerStatus;
    // {today, total, priced}.
    std::function<nlohmann::json(store::Database&)> usageSummary;
    // {today, cap}: model sortings of mail today and the daily cap.
    std::function<nlohmann::json(store::Database&)> mailAiUsage;
};

// The process-wide state every route shares. Everything here is either fixed
// at start or guards itself, so routes may use it from any request thread.
class BackendContext {
public:
    BackendContext(std::filesystem::path dataDir, std::filesystem::path programDir, bool packaged, int port,
                   store::SchemaRegistry schema,
                   store::SecretReader::Environment environment = store::SecretReader::processEnvironment);
    BackendContext(const BackendContext&) = delete;
    BackendContext& operator=(const BackendContext&) = delete;

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& programDir() const { return programDir_; }
    bool packaged() const { return packaged_; }
    int port() const { return port_; }

    store::Preferences& preferences() { return preferences_; }
    const store::SecretReader& secrets() const { return secrets_; }
    std::optional<std::string> secret(const std::string& name) const { return secrets_.secret(name); }
    // The switched-off built-in skills for the current preferences.
    std::set<std::string> disabledSkills() const { return store::disabledSkills(preferences_.read()); }

    // A connection of the request's own (operation `connect`).
    store::Database connect() const { return store_.connect(); }
    const store::Store& store() const { return store_; }

    // OPENAI_MODEL as read at start, else the planner's default model.
    const std::string& plannerModel() const { return plannerModel_; }

    // Modules add their parts at start; read-only once serving.
    Snapshot& snapshot() { return snapshot_; }
    const Snapshot& snapshot() const { return snapshot_; }

    AssistantStatusSources& statusSources() { return statusSources_; }
    // The whole /assistant/status answer for the current `ai_enabled`.
    nlohmann::json assistantStatus(store::Database& db) const;
    // The sentence of the start line.
    std::string plannerStatusText() const;

private:
    std::filesystem::path dataDir_;
    std::filesystem::path programDir_;
    bool packaged_;
    int port_;
    mutable store::Preferences preferences_;
    store::SecretReader secrets_;
    store::Store store_;
    std::string plannerModel_;
    AssistantStatusSources statusSources_;
    Snapshot snapshot_;
};

}  // namespace zivo::server
