// Action steps: the ordered records the app carries out one after the other.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace zivo::assistant {

// A single-action object holds exactly one of `mac_action` or `app_action`.
std::string stepHelper(const Json& single);

// One single-action object per element of `steps`, then the result's own
// `mac_action`, then its `app_action`.
std::vector<Json> actionsOf(const Json& result);

Json numbered(const std::vector<Json>& singles, const std::optional<std::string>& helper = std::nullopt,
              int first = 1);

// The sorted distinct helpers of numbered steps.
Json helperNames(const Json& steps);

}  // namespace zivo::assistant
