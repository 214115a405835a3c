// One assistant turn: mail commands, then the local rules, then (when they did
// not understand) the model planner; then the answer is finished for the app.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/database.h"
#include "result.h"
#include "skill_rules.h"

namespace zivo::assistant {

struct AssistRequest {
    std::string text;
    Json pending = nullptr;
    ContextApp context_app;
    Json history = nullptr;
    Json settings = nullptr;
    bool smart = true;     // the planner may answer
    bool spoken = false;
    bool control = false;  // voice control: pages load in the tab in use
    Reminders reminders;
    Json mail_context = nullptr;
    // Pieces of the planner's answer text as it writes them, with their privacy.
    std::function<void(std::string_view piece, bool is_private)> on_text;
};

// What the turn needs from the rest of the backend. The mail commands and the
// model planner plug in here; while they are missing the rules answer alone.
struct TurnServices {
    std::function<Json()> read_preferences;
    std::function<void(const Json& change)> store_preferences;
    // The planner's status object for the AI switch: {ai_active, status, ...}.
    std::function<Json(bool ai_enabled)> planner_status;

    // Mail voice commands: {reply, app_action} for a command, none otherwise.
    std::function<std::optional<Json>(std::string_view cleaned, const Json& mail_context)> mail_command;
    // The model planner.
    std::function<bool()> planner_ready;
    std::function<bool(std::string_view cleaned)> needs_planner;
    std::function<Json(server::Database&, const AssistRequest&, const SkillSet& disabled)> planner_start;
};

Json assist(server::Database& db, const AssistRequest& request, const TurnServices& services);

// The helpers that worked on a local answer.
Json local_helpers(const Json& result);

}  // namespace zivo::assistant
