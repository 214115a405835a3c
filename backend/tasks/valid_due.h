#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zivo::tasks {

// A due time from a client or the planner, normalised to "YYYY-MM-DDTHH:MM".
// Null or blank text means no due time. A non-text value and text of another
// form raise an unacceptable Refusal with the sentence the user sees.
std::optional<std::string> validDue(const nlohmann::json& value);

}  // namespace zivo::tasks
