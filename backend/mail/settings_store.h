#pragma once

#include <nlohmann/json.hpp>

#include "backend/store/database.h"

namespace zivo::mail {

// The mail settings as stored, over their defaults.
nlohmann::json readSettings(store::Database& db);

// Stores an accepted change and answers the full settings. Refuses the whole
// change with its sentence (an unacceptable shell::Refusal) when any key is
// refused. A client secret cannot be kept: there is no secret store yet, and
// it must never land in the settings table, so a non-empty one fails the
// change with the secret store's sentence before anything is written.
nlohmann::json saveSettings(store::Database& db, const nlohmann::json& changes);

}  // namespace zivo::mail
