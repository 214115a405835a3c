// The tools the client carries out: each call becomes one `mac_action` or
// `app_action` record for the app.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "backend/assistant/result.h"

namespace zivo::planner {

// `client_action`: {"mac_action": ...} or {"app_action": ...}. Throws
// ToolError on a bad call or an unknown tool.
nlohmann::json clientAction(std::string_view name, const nlohmann::json& args, const assistant::ContextApp& contextApp);

// Tools whose outcome holds the user's private text (reminders, mail).
bool readsPrivateText(std::string_view name);

}  // namespace zivo::planner
