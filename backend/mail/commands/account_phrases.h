#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/store/database.h"

namespace zivo::mail {

// A connected account as a spoken phrase may name it.
struct NamedAccount {
    std::string id;
    std::string kind;  // apple, gmail, outlook, imap
    std::string email;
    std::string nickname;  // empty when none
};

// Every connected account, ordered by kind, then address.
std::vector<NamedAccount> namedAccounts(store::Database& db);

// The accounts a spoken phrase ("my work mail", "gmail", "ann@home.org")
// means: the first way of naming that matches any account gives every account
// it matches, from the exact nickname or address down to a word of a nickname.
// None when the phrase names nothing.
std::vector<NamedAccount> resolveAccounts(const std::vector<NamedAccount>& accounts, std::string_view phrase);

// How a reply names the accounts: one by its nickname or address, several as
// "your Gmail accounts", "your Outlook accounts" or "your chosen accounts".
std::string accountLabel(const std::vector<NamedAccount>& accounts);

}  // namespace zivo::mail
