#pragma once
// Status questions, volume, brightness, Do Not Disturb and hiding apps.

#include <optional>
#include <string_view>

#include "backend/mac_actions/mac_action.h"

namespace zivo::mac_actions {

// `parse_mac_manager`: the whole of `lowerText` (lower case, runs of blanks
// made single) must be one of the phrases.
std::optional<ParseResult> parseMacManager(std::string_view lowerText);

}  // namespace zivo::mac_actions
