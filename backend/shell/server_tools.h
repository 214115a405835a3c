// The tools the model may call that the backend answers at once, with text
// that goes straight back to the model. Each module registers its own at
// start, with the schema the model is offered; the planner runs whatever is
// registered, so it knows no feature.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backend/store/database.h"

namespace zivo::shell {

// One call of a server tool: what it reads, and what the planner needs back.
struct ToolCall {
    store::Database& db;
    const nlohmann::json& args;             // a JSON object
    const std::set<std::string>& disabled;  // the switched-off skills
    // Set when the tool reads the user's own text: the conversation's answer
    // is then private. Set even when the call then fails, and never cleared.
    bool& readsPrivateData;
};

// The tool's output text; throws ToolError (backend/shell/tool_arguments.h)
// on a bad call, whose message becomes the call's error output.
using RunServerTool = std::function<std::string(ToolCall&)>;

struct ServerTool {
    nlohmann::json schema;  // the function tool as the model is offered it, with its `name`
    RunServerTool run;
};

class ServerTools {
public:
    // Throws std::invalid_argument for a schema without a name or a name
    // registered twice.
    void add(nlohmann::json schema, RunServerTool run);
    // The tool of that name, or null.
    const ServerTool* find(std::string_view name) const;
    // In the order they were registered.
    const std::vector<ServerTool>& all() const { return tools_; }

private:
    std::vector<ServerTool> tools_;
};

}  // namespace zivo::shell
