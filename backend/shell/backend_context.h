#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/shell/local_intents.h"
#include "backend/shell/server_tools.h"
#include "backend/shell/snapshot.h"
#include "backend/store/database.h"
#include "backend/store/preferences.h"
#include "backend/store/secrets.h"
#include "backend/store/store.h"

namespace zivo::shell {

// One part of the assistant status's usage, answered under `key` by the
// module that owns it (mail: "mail_ai").
struct UsagePart {
    std::string key;
    std::function<nlohmann::json(store::Database&)> read;
};

// Where /assistant/status and the start line get their parts. They live here,
// not in the assistant module, because the planner and the feature modules
// fill them in without depending on the assistant. The assistant module
// installs stand-ins for any that are still empty (no planner: the "no key"
// status; usage straight from the usage table).
struct AssistantStatusSources {
    // {ai_configured, ai_enabled, ai_active, model, helpers, status} for the switch.
    std::function<nlohmann::json(bool aiEnabled)> plannerStatus;
    // {today, total, priced}.
    std::function<nlohmann::json(store::Database&)> usageSummary;
    // The modules' own parts of the usage, in module order.
    std::vector<UsagePart> usageParts;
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

    // Preferences guard their own changes, so even a const context hands them out.
    store::Preferences& preferences() const { return preferences_; }
    const store::SecretReader& secrets() const { return secrets_; }
    std::optional<std::string> secret(const std::string& name) const { return secrets_.secret(name); }

    // A connection of the request's own (operation `connect`).
    store::Database connect() const { return store_.connect(); }
    const store::Store& store() const { return store_; }

    // Modules add their parts at start; read-only once serving.
    Snapshot& snapshot() { return snapshot_; }
    const Snapshot& snapshot() const { return snapshot_; }

    // Modules register their local intents at start; the program orders them.
    LocalIntents& localIntents() { return localIntents_; }

    // Modules register their server tools at start; the planner runs them.
    ServerTools& serverTools() { return serverTools_; }
    const ServerTools& serverTools() const { return serverTools_; }

    AssistantStatusSources& statusSources() { return statusSources_; }
    const AssistantStatusSources& statusSources() const { return statusSources_; }

private:
    std::filesystem::path dataDir_;
    std::filesystem::path programDir_;
    bool packaged_;
    int port_;
    mutable store::Preferences preferences_;
    store::SecretReader secrets_;
    store::Store store_;
    AssistantStatusSources statusSources_;
    Snapshot snapshot_;
    LocalIntents localIntents_;
    ServerTools serverTools_;
};

}  // namespace zivo::shell
