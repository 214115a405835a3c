#pragma once
// `parse`: one spoken or typed desktop request -> a ParseResult, or nothing
// when it is no desktop request.

#include <optional>
#include <string>
#include <string_view>

#include "backend/mac_actions/mac_action.h"

namespace zivo::mac_actions {

inline constexpr std::size_t kMaxSearchQueryLength = 500;
inline constexpr std::size_t kMaxWorkflowNameLength = 100;

// `contextApp` is the app in front (or the one the previous step opened);
// blank counts as none. The rules are tried in a fixed order and the first
// that answers ends the parse.
std::optional<ParseResult> parse(std::string_view text, const std::optional<std::string>& contextApp = std::nullopt);

}  // namespace zivo::mac_actions
