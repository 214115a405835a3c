#pragma once
// The narrow set of commands a phone may send: a built-in app, a web page or a
// Google search. Nothing that reads or changes the user's data.

#include <optional>
#include <string_view>

#include "backend/mac_actions/mac_action.h"

namespace zivo::remote {

// The one allowed action the command comes to (cleaned, then parsed without a
// context app), or none: another kind, an installed app by name, a question
// or several steps.
std::optional<mac_actions::MacAction> allowedRemoteAction(std::string_view command);

}  // namespace zivo::remote
