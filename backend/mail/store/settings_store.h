#pragma once

#include <nlohmann/json.hpp>

#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"

namespace zivo::mail {

// The mail settings as stored, over their defaults.
nlohmann::json readSettings(store::Database& db);

// Stores an accepted change and answers the full settings. Refuses the whole
// change with its sentence (an unacceptable shell::Refusal) when any key is
// refused. The custom Google client secret goes to `secrets`, never the
// settings table (an empty one removes it); a store that cannot keep it
// refuses the change (serviceFailed) before anything is written.
nlohmann::json saveSettings(store::Database& db, const nlohmann::json& changes, SecretStore& secrets);

}  // namespace zivo::mail
