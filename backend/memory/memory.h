#pragma once
// The process's one `Memory`: it holds the model client and runs the report;
// everything else of the module works on the request's own connection.

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "backend/memory/report_model.h"
#include "backend/store/database.h"

namespace zivo::memory {

inline constexpr const char* kPrivacyLine = "Zivo sends the saved text to OpenAI to find your important tasks.";

class Memory {
public:
    // `factory` gives no client while the AI switch is off or no key is set;
    // without one the report answers reason `no_key`.
    Memory(ReportModelFactory factory, UsageRecorder recordUsage);

    // Makes the client through the factory while there is none, then keeps it.
    bool aiReady();

    // {ran, calls, added, updated[, reason]} or {ran false, reason}.
    nlohmann::json report(store::Database& db, double now);

    // The room's state (after the daily clean-up) with whether a client is ready.
    nlohmann::json state(store::Database& db, double now);

private:
    std::shared_ptr<ReportModel> client();

    ReportModelFactory factory_;
    UsageRecorder recordUsage_;
    std::mutex lock_;
    std::shared_ptr<ReportModel> client_;
};

// Model calls made today (local date).
int aiUsedToday(store::Database& db, double now);

}  // namespace zivo::memory
