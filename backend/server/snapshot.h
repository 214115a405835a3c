#pragma once

#include <nlohmann/json.hpp>

#include "backend/store/database.h"

namespace zivo::server {

// {notes: every note as {id, title, body}, newest (highest id) first;
//  devices: device name -> on}.
nlohmann::json snapshot(store::Database& db);

// The snapshot with `result` merged over it: the answer of the notes, devices
// and assistant paths.
nlohmann::json withSnapshot(store::Database& db, const nlohmann::json& result = nlohmann::json::object());

}  // namespace zivo::server
