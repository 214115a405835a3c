#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/mail/store/mail_provider.h"
#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"

namespace zivo::mail {

// The nickname as it is kept (white space runs collapsed, trimmed), or nothing
// when it is too long or holds <, >, @ or a double quote.
std::optional<std::string> normalNickname(const std::string& raw);

// Names an account; an empty nickname clears it. Refuses (unacceptable
// shell::Refusal) a bad nickname, an unknown account, or a nickname another
// account already has.
void setNickname(store::Database& db, const nlohmann::json& account, const nlohmann::json& nickname);

// Removes the account and all of its stored mail, deletes its secret and
// tells its kind's provider to forget it. `release` (given the account id,
// before the secret and the row go) revokes the account's access at its
// provider and drops what is kept in memory for it; the answer is its own:
// whether revoking worked.
bool disconnect(store::Database& db, const nlohmann::json& account, SecretStore& secrets,
                const MailProviders& providers, const std::function<bool(const std::string& accountId)>& release = {});

}  // namespace zivo::mail
