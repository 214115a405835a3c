#pragma once

#include "backend/tasks/local_time.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::tasks {

// {"reply", "action": "tasks", "app_action": {"kind": "reminder", "op", members...}}.
nlohmann::json reminderAction(std::string_view op, std::string_view reply, const nlohmann::json& members);

// Answers a spoken reminder command (add, list, tick off) as a result record,
// or nothing when the text is not about reminders. `reminders` holds the open
// titles the app sent, or nothing when it sent none (then the app matches the
// title itself).
std::optional<nlohmann::json> handle(std::string_view text, const std::optional<std::vector<std::string>>& reminders,
                                     LocalTime now);
// The same at the machine's current local time.
std::optional<nlohmann::json> handle(std::string_view text, const std::optional<std::vector<std::string>>& reminders);

}  // namespace zivo::tasks
