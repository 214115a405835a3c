/*
 * Decides whether a phone's text may become an action on the computer. The text is cleaned and
 * parsed, and the result passes only if its kind, and for apps its name, is on the list here.
 */
#include "backend/remote/remote_commands.h"

#include <algorithm>
#include <array>

#include "backend/assistant/cleaning.h"
#include "backend/mac_actions/command_parser.h"

namespace zivo::remote {
namespace {

// Names are compared exactly, so entries must be spelled and cased as the parser gives them.
constexpr std::array<std::string_view, 10> kBuiltInApps{"photos",     "settings", "safari",    "finder", "notes",
                                                        "calculator", "calendar", "reminders", "music",  "textedit"};

bool allowed(const mac_actions::MacAction& action) {
    using mac_actions::MacActionKind;
    switch (action.kind) {
        case MacActionKind::WebSearch:
        case MacActionKind::OpenUrl:
            return true;
        case MacActionKind::OpenApp:
            return action.app && std::find(kBuiltInApps.begin(), kBuiltInApps.end(), *action.app) != kBuiltInApps.end();
        // Refusing by default keeps a newly added action kind closed to phones until it is listed
        // above.
        default:
            return false;
    }
}

}  // namespace

std::optional<mac_actions::MacAction> allowedRemoteAction(std::string_view command) {
    const auto parsed = mac_actions::parse(assistant::clean(command), std::nullopt);
    if (!parsed || !parsed->macAction || !parsed->steps.empty() || !allowed(*parsed->macAction)) return std::nullopt;
    return parsed->macAction;
}

}  // namespace zivo::remote
