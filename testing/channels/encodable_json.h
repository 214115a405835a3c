#pragma once

#include "app/base/json_value.h"
#include "engine/encodable_value.h"

namespace zivo::testing {

// Channel values as JSON and back, for printing host calls and scripting the
// host's answers. Integers stay integers; typed lists become plain lists.
Json toJson(const engine::EncodableValue& value);
engine::EncodableValue fromJson(const Json& value);

}  // namespace zivo::testing
