#pragma once

#include <string>
#include <vector>

#include "backend/mail/message/classification.h"
#include "backend/mail/message/message_record.h"
#include "backend/store/database.h"

namespace zivo::mail {

inline constexpr double kKeepSeconds = 1209600;

// A message taken in from an account.
struct TakenMessage {
    std::string account;
    MessageRecord message;
};

// The messages whose key is not stored yet: a stored message is never sorted,
// nor sent to the model, again.
std::vector<TakenMessage> notStored(store::Database& db, std::vector<TakenMessage> taken);

// Stores the sorted messages (`sorted` by position); a key stored meanwhile
// keeps its row. Then drops every message received more than 14 days before
// `now`. Runs in the caller's transaction.
void storeSorted(store::Database& db, const std::vector<TakenMessage>& taken, const std::vector<Classification>& sorted,
                 double now);

// The provider ids of the account's newest 400 stored messages.
std::vector<std::string> newestProviderIds(store::Database& db, const std::string& account);

}  // namespace zivo::mail
