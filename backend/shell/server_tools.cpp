/*
 * Keeps the registered tools in a vector, checks each name on the way in and searches by it in
 * order.
 */
#include "backend/shell/server_tools.h"

#include <stdexcept>

namespace zivo::shell {

void ServerTools::add(nlohmann::json schema, RunServerTool run) {
    const auto name = schema.find("name");
    if (name == schema.end() || !name->is_string()) throw std::invalid_argument("a server tool has no name");
    if (find(name->get_ref<const std::string&>()))
        throw std::invalid_argument("the server tool " + name->get<std::string>() + " is registered twice");
    tools_.push_back({std::move(schema), std::move(run)});
}

const ServerTool* ServerTools::find(std::string_view name) const {
    for (const auto& tool : tools_) {
        // Needs no check here, since add stores no schema without a string name.
        if (tool.schema["name"] == name) return &tool;
    }
    return nullptr;
}

}  // namespace zivo::shell
