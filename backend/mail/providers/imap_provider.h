#pragma once

#include <memory>

#include "backend/mail/imap/imap_connection.h"
#include "backend/mail/store/mail_provider.h"
#include "backend/mail/store/secret_store.h"

namespace zivo::mail {

// Fetches IMAP accounts with the app password kept in the secret store, from
// the account's cursor on, and marks their mail read at the server; every
// session keeps to `times`.
class ImapProvider : public MailProvider {
public:
    explicit ImapProvider(std::shared_ptr<SecretStore> secrets, ImapTimes times = {});

    FetchResult fetch(store::Database& db, const AccountRow& account, const std::set<std::string>& known) override;
    // An IMAP account keeps nothing in memory.
    void forget(const std::string& accountId) override;
    bool markRead(const AccountRow& account, const std::string& messageId) override;

private:
    std::shared_ptr<SecretStore> secrets_;
    ImapTimes times_;
};

}  // namespace zivo::mail
