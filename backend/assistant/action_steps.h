// Action steps: the ordered records the app carries out one after the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/assistant/result.h"

namespace zivo::assistant {

// Web searches, web pages and browser shortcuts.
bool isWebKind(std::string_view kind);

// The helper that carries out a Mac action: Web for the web kinds, else Mac.
std::string macActionHelper(const Json& action);

// A single-action object holds exactly one of `mac_action` or `app_action`.
std::string stepHelper(const Json& single);

// One single-action object per element of `steps`, then the result's own
// `mac_action`, then its `app_action`.
std::vector<Json> actionsOf(const Json& result);

Json numbered(const std::vector<Json>& singles, const std::optional<std::string>& helper = std::nullopt, int first = 1);

// The sorted distinct helpers of numbered steps.
Json helperNames(const Json& steps);

}  // namespace zivo::assistant
