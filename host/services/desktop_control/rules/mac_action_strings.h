#pragma once

#include "engine/encodable_value.h"

namespace zivo::host {

// A `mac_action` from the channel as a map of texts: texts kept, Booleans as
// "true" or "false", numbers as their decimal text, every other value
// dropped; anything but a map gives the empty map.
engine::EncodableMap macActionStrings(const engine::EncodableValue& value);

}  // namespace zivo::host
