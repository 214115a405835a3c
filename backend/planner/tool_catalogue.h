// The tools the model is offered: every function tool strict, all its
// properties required (optional ones nullable), no others allowed; last the
// hosted web search.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backend/planner/effort.h"
#include "backend/shell/server_tools.h"
#include "backend/skills/builtin_skills.h"

namespace zivo::planner {

// `TOOLS`: the planner's client tools and the modules' server tools in
// `order`, then the hosted search. Throws std::invalid_argument for a name of
// the order that no tool has, or a tool the order leaves out: either is a
// fault of the program, found at start.
nlohmann::json toolCatalogue(const shell::ServerTools& serverTools, const std::vector<std::string>& order);

// The catalogue without the tools of switched-off skills, and without the
// hosted search at minimal effort.
nlohmann::json offeredTools(const nlohmann::json& catalogue, const skills::OffSet& disabled, Effort effort);

// The skill a tool belongs to; the hosted search belongs to `web`.
std::string skillOfTool(const nlohmann::json& tool);

// `helper_for`: the helper that works a tool.
std::string helperFor(std::string_view toolName);

}  // namespace zivo::planner
