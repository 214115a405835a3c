// One assistant turn: the local rules answer, then the answer is finished for
// the app.
#pragma once

#include <functional>
#include <string>

#include "backend/assistant/result.h"
#include "backend/skills/builtin_skills.h"
#include "backend/store/database.h"

namespace zivo::assistant {

struct AssistRequest {
    std::string text;
    Json pending = nullptr;
    ContextApp contextApp;
    bool control = false;  // voice control: pages load in the tab in use
    Reminders reminders;
};

// What the turn needs from the rest of the backend.
struct TurnServices {
    std::function<Json()> readPreferences;
    std::function<void(const Json& change)> storePreferences;
    // The planner's status object for the AI switch: {ai_active, status, ...}.
    std::function<Json(bool aiEnabled)> plannerStatus;
};

Json assist(store::Database& db, const AssistRequest& request, const TurnServices& services);

// The helpers that worked on a local answer.
Json localHelpers(const Json& result);

}  // namespace zivo::assistant
