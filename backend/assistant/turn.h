// One assistant turn: a mail command, the local rules, or the model planner for what
// they do not understand and for notes and reminders of several steps; then the
// answer is finished for the app.
#pragma once

#include <functional>
#include <string>

#include "backend/assistant/local_answer.h"
#include "backend/assistant/planner_port.h"
#include "backend/assistant/result.h"
#include "backend/mail/commands/mail_command.h"
#include "backend/skills/builtin_skills.h"
#include "backend/store/database.h"

namespace zivo::assistant {

struct AssistRequest {
    std::string text;
    Json pending = nullptr;
    ContextApp contextApp;
    bool control = false;  // voice control: pages load in the tab in use
    Reminders reminders;
    Json history = nullptr;
    Json settings = nullptr;  // the app's settings, for the planner's prompt
    bool spoken = false;
    bool smart = true;  // false on the plain command path: no planner
    mail::MailContext mailContext;
};

// What the turn needs from the rest of the backend.
struct TurnServices {
    std::function<Json()> readPreferences;
    std::function<void(const Json& change)> storePreferences;
    // The planner's status object for the AI switch: {ai_active, status, ...}.
    std::function<Json(bool aiEnabled)> plannerStatus;
    // Null when no planner is installed: only the local rules answer.
    std::shared_ptr<PlannerPort> planner;
};

Json assist(store::Database& db, const AssistRequest& request, const TurnServices& services,
            const TextCallback& onText = nullptr);

// The helpers that worked on a local answer.
Json localHelpers(const LocalAnswer& answer);

}  // namespace zivo::assistant
