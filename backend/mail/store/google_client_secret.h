#pragma once

#include <optional>
#include <string>

#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"

namespace zivo::mail {

// The secret-store name of the custom Google client's secret: never the
// settings table, a log or an answer.
inline constexpr const char* kGoogleClientSecretAccount = "gmail:client-secret";

// The custom Google client's secret, or nothing when none is kept.
std::optional<std::string> googleClientSecret(SecretStore& secrets);

// Keeps a non-empty secret in the store; an empty one removes it. Throws
// MailError kCouldNotSaveSecret when the store cannot keep it.
void keepGoogleClientSecret(SecretStore& secrets, const std::string& secret);

// A secret found in the mail settings table goes into the store and leaves
// the table. When the store cannot keep it, it stays where it is until the
// next time rather than being lost.
void moveGoogleClientSecretToStore(store::Database& db, SecretStore& secrets);

}  // namespace zivo::mail
