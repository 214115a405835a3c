// Which built-in skills the user has switched off, as the preferences say.
#pragma once

#include <nlohmann/json.hpp>

#include "backend/skills/builtin_skills.h"

namespace zivo::skills {

// The built-in skills of the stored `disabled_skills` list that can be
// switched off (no locked one, no unknown id), plus `ai` whenever
// `ai_enabled` is off. Lenient: a list of another type reads as empty.
OffSet disabledSkills(const nlohmann::json& preferences);

}  // namespace zivo::skills
