#pragma once
// Going places: "go to youtube", "take me to the address bar", "jump to the
// next tab", "go to example dot com", "go to slack".

#include <optional>
#include <string>
#include <string_view>

#include "backend/mac_actions/mac_action.h"

namespace zivo::mac_actions {

// `parse_navigation`.
std::optional<ParseResult> parseNavigation(std::string_view text, const std::optional<std::string>& contextApp);

}  // namespace zivo::mac_actions
