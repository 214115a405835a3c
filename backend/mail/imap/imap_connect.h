#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/mail/imap/imap_fetch.h"
#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"

namespace zivo::mail {

// The connect form as it is used (host lower case, address lower case), or
// the sentence refusing its first bad field.
struct CheckedImapForm {
    ImapAccess access;
    std::optional<std::string> refusal;
};

// Checks host, port, address and password in that order, then refuses
// Outlook's own IMAP hosts, which take no passwords.
CheckedImapForm checkImapForm(const nlohmann::json& host, const nlohmann::json& port, const nlohmann::json& email,
                              const nlohmann::json& password);

// Connects an IMAP account: checks the form (unacceptable shell::Refusal),
// fetches at most one message to prove the login (MailError), keeps the
// password in `secrets` and saves the account with a cursor 20 below the
// newest UID found, so its first check takes in at most the newest 20
// messages. Answers the account id.
std::string connectImap(store::Database& db, SecretStore& secrets, const nlohmann::json& host,
                        const nlohmann::json& port, const nlohmann::json& email, const nlohmann::json& password,
                        double now);

}  // namespace zivo::mail
