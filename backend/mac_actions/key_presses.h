#pragma once
// Pressing keys: "press tab 3 times", "hit enter in Safari", "type the home key".

#include <optional>
#include <string>
#include <string_view>

#include "backend/mac_actions/mac_action.h"

namespace zivo::mac_actions {

inline constexpr int kMaxKeyPresses = 10;

// The spoken key names as one pattern group, longest first, blanks matching
// any run of whitespace.
const std::string& keyNamePattern();

// `parse_keys`: the whole text must be a key request.
std::optional<ParseResult> parseKeys(std::string_view text, const std::optional<std::string>& contextApp);

}  // namespace zivo::mac_actions
