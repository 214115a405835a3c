#pragma once

#include <optional>
#include <string_view>

namespace zivo::checks {

// The first word in `text` that names another desktop's computer, programs or
// services ("macOS", "Safari", "Finder", "TextEdit", "Keychain", "the Dock",
// "launchd", "iPhone", "iPad", or "Mac" as a word of its own), or nothing. Words
// match whole and case as written, so "mac_action" or "MacAction" are not it.
std::optional<std::string_view> macWordIn(std::string_view text);

}  // namespace zivo::checks
