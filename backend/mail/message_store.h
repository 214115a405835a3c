#pragma once

#include <string>
#include <vector>

#include "backend/mail/message_record.h"
#include "backend/mail/rule_sorting.h"
#include "backend/store/database.h"

namespace zivo::mail {

inline constexpr double kKeepSeconds = 1209600;

// A message taken in from an account.
struct TakenMessage {
    std::string account;
    MessageRecord message;
};

// The user's verdicts on senders and the people they know.
SenderKnowledge loadSenders(store::Database& db);

// Sorts and stores the messages; a key already stored keeps its row and is
// never sorted again. Then drops every message received more than 14 days
// before `now`. Runs in the caller's transaction.
void storeMessages(store::Database& db, const std::vector<TakenMessage>& taken, double now);

// The provider ids of the account's newest 400 stored messages.
std::vector<std::string> newestProviderIds(store::Database& db, const std::string& account);

}  // namespace zivo::mail
