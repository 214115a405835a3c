// The tools that run in the backend at once: notes, custom skills and the demo
// devices. Their text goes straight back to the model.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "backend/planner/conversation.h"
#include "backend/store/database.h"

namespace zivo::planner {

bool isBackendTool(std::string_view name);

// `run_server_tool`: the tool's output text. Throws ToolError on a bad call;
// reading notes marks the conversation private.
std::string runServerTool(store::Database& db, std::string_view name, const nlohmann::json& args,
                          Conversation& conversation);

}  // namespace zivo::planner
