#pragma once
// Typing text: into a field of the app in front, into a named app, or into
// the app in front.

#include <optional>
#include <string>
#include <string_view>

#include "backend/mac_actions/mac_action.h"

namespace zivo::mac_actions {

// `unquote`: trimmed, and without the quote characters " “ ” ‘ ’ and ' at
// both ends.
std::string unquote(std::string_view text);

// Pattern of a typing verb (`TYPE_VERBS`, each optionally followed by "in"
// or "out"), for rules elsewhere that must recognise one.
const std::string& typeVerbPattern();

// `parse_typing`.
std::optional<ParseResult> parseTyping(std::string_view text, const std::optional<std::string>& contextApp);

}  // namespace zivo::mac_actions
