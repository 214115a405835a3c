/*
 * Lets the model switch a demo device by its spoken name. The name is normalised and compared with
 * each stored device; a match is updated and confirmed in a sentence, and a miss becomes an error
 * that lists the valid names.
 */
#include "backend/devices/devices_tools.h"

#include "backend/devices/devices.h"
#include "backend/shell/tool_arguments.h"
#include "backend/shell/tool_schema.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::devices {
namespace {

using shell::ToolError;

std::string devicesSet(shell::ToolCall& call) {
    static const text::Regex leadingThe(R"(^the\s+)");
    // Lower case comes first because the pattern is lower case: "The Desk Lamp" becomes "the desk
    // lamp", then "desk lamp".
    const std::string wanted = leadingThe.substitute(text::lower(shell::textInput(call.args, "name", 80)), "", 1);
    const nlohmann::json& on = shell::argument(call.args, "on");
    if (!on.is_boolean()) throw ToolError("on must be true or false.");
    std::vector<std::string> names;
    for (const auto& device : devicesInOrder(call.db)) {
        if (text::lower(device.name) == wanted) {
            // The stored spelling is passed on, not the spoken one, because the update compares
            // names exactly.
            setDeviceActive(call.db, device.name, on.get<bool>());
            return device.name + " is now " + (on.get<bool>() ? "on" : "off") + " (demo device).";
        }
        names.push_back(device.name);
    }
    // A match returns from inside the loop, so here the list holds every device.
    throw ToolError("Unknown demo device. Available: " + text::join(names, ", ") + ".");
}

}  // namespace

void addDevicesTools(shell::ServerTools& tools) {
    tools.add(
        shell::functionTool("devices_set",
                            "Settings helper. Turn a simulated demo device on or off. These are not real hardware.",
                            {{"name", shell::textSchema()}, {"on", shell::booleanSchema()}}),
        devicesSet);
}

}  // namespace zivo::devices
