#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace zivo::speech {

// The service's character timings made safe to hand on: an object of three
// equally long lists, `characters` as texts and the start and end times as
// numbers. Anything else gives nothing, so a bad answer counts as no timings.
std::optional<nlohmann::json> cleanAlignment(const nlohmann::json& value);

}  // namespace zivo::speech
