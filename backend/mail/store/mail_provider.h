#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/mail/message/message_record.h"
#include "backend/store/database.h"

namespace zivo::mail {

// One row of mail_accounts as the providers need it.
struct AccountRow {
    std::string id;
    std::string kind;  // apple, gmail, outlook, imap
    std::string email;
    nlohmann::json config = nlohmann::json::object();
    std::string status;  // ok, reauth, error
    std::optional<std::string> cursor;
};

// What one fetch of an account brought in.
struct FetchResult {
    std::vector<MessageRecord> messages;
    std::optional<std::string> cursor;  // the account's new cursor, when the kind keeps one
};

// One kind of account that the backend fetches itself (IMAP, Gmail, Outlook).
// Failures are MailError sentences; ReauthNeeded when only a new sign-in helps.
class MailProvider {
public:
    virtual ~MailProvider() = default;

    // The account's new inbox messages; ids in `known` are skipped.
    virtual FetchResult fetch(store::Database& db, const AccountRow& account, const std::set<std::string>& known) = 0;

    // Forgets what the provider keeps in memory for the account (an access
    // token) after its sign-in failed or it was disconnected.
    virtual void forget(const std::string& accountId) = 0;

    // Marks one message read at the server; true when the server agreed. The
    // read-only providers leave the server alone and answer false.
    virtual bool markRead(const AccountRow& account, const std::string& messageId) {
        (void)account;
        (void)messageId;
        return false;
    }
};

// The providers that fetch accounts of their kind ("imap", "gmail", "outlook").
using MailProviders = std::map<std::string, std::shared_ptr<MailProvider>>;

// The accounts of every kind but Apple Mail, ordered by kind, then address.
std::vector<AccountRow> fetchedAccounts(store::Database& db);

}  // namespace zivo::mail
