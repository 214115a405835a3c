// One assistant turn: mail commands, then the local rules, then (when they did
// not understand) the model planner; then the answer is finished for the app.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backend/assistant/result.h"
#include "backend/skills/builtin_skills.h"
#include "backend/store/database.h"

namespace zivo::assistant {

struct AssistRequest {
    std::string text;
    Json pending = nullptr;
    ContextApp contextApp;
    Json history = nullptr;
    Json settings = nullptr;
    bool smart = true;  // the planner may answer
    bool spoken = false;
    bool control = false;  // voice control: pages load in the tab in use
    Reminders reminders;
    Json mailContext = nullptr;
    // Chunks of the planner's answer text as it writes them, with their privacy.
    std::function<void(std::string_view chunk, bool isPrivate)> onText;
};

// What the turn needs from the rest of the backend. The mail commands and the
// model planner plug in here; while they are missing the rules answer alone.
struct TurnServices {
    std::function<Json()> readPreferences;
    std::function<void(const Json& change)> storePreferences;
    // The planner's status object for the AI switch: {ai_active, status, ...}.
    std::function<Json(bool aiEnabled)> plannerStatus;

    // Mail voice commands: {reply, app_action} for a command, none otherwise.
    std::function<std::optional<Json>(std::string_view cleaned, const Json& mailContext)> mailCommand;
    // The model planner.
    std::function<bool()> plannerReady;
    std::function<bool(std::string_view cleaned)> needsPlanner;
    std::function<Json(store::Database&, const AssistRequest&, const skills::OffSet& disabled)> plannerStart;
};

Json assist(store::Database& db, const AssistRequest& request, const TurnServices& services);

// The helpers that worked on a local answer.
Json localHelpers(const Json& result);

}  // namespace zivo::assistant
