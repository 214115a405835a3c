#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/store/database.h"

namespace zivo::mail {

// Saves a connected account: a new one is inserted with status ok; one that
// exists (signed in again) keeps its row, nickname, last check and mail, gets
// `config` merged over its old config, status ok and no error. A kind that
// keeps a cursor (IMAP) gives it here, so the account never exists without one.
void saveAccount(store::Database& db, const std::string& id, const std::string& kind, const std::string& email,
                 const nlohmann::json& config, const std::optional<std::string>& cursor = std::nullopt);

}  // namespace zivo::mail
