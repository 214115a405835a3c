#pragma once

#include <nlohmann/json.hpp>

#include "server/database.h"

namespace zivo::server {

// /devices/set: switches a (simulated) device by `name` to `active`. An unknown
// name or a state that is not a boolean throws RequestError 400
// "Unknown device or invalid state".
void setDevice(Database& db, const nlohmann::json& request);

}  // namespace zivo::server
