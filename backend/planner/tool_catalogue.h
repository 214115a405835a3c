// The tools the model is offered: every function tool strict, all its
// properties required (optional ones nullable), no others allowed; last the
// hosted web search.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "backend/planner/effort.h"
#include "backend/skills/builtin_skills.h"

namespace zivo::planner {

// `TOOLS`, in the order they are offered.
const nlohmann::json& toolCatalogue();

// The catalogue without the tools of switched-off skills, and without the
// hosted search at minimal effort.
nlohmann::json offeredTools(const skills::OffSet& disabled, Effort effort);

// The skill a tool belongs to; the hosted search belongs to `web`.
std::string skillOfTool(const nlohmann::json& tool);

// `helper_for`: the helper that works a tool.
std::string helperFor(std::string_view toolName);

}  // namespace zivo::planner
