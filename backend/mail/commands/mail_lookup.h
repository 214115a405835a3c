#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/mail/store/stored_message.h"
#include "backend/store/database.h"

namespace zivo::mail {

inline constexpr double kLookupWindowSeconds = 259200;
inline constexpr double kSenderSearchWindowSeconds = 604800;

// Which stored mail a voice command or a Mail room button means.
struct MailLookup {
    std::optional<std::string> key{};     // that message, whatever its label and age
    std::optional<std::string> query{};   // sender or subject words
    bool unreadOnly = false;              // for the important mail; a query ignores it
    std::vector<std::string> accounts{};  // account ids; empty: every account
};

// The messages meant, newest first: by key; else by the query's words among
// the newest 200 messages of 7 days; else the newest 30 important messages of
// 3 days.
std::vector<StoredMessage> find(store::Database& db, const MailLookup& lookup, double now);

// The provider's id of a stored message: its key after the account id.
std::string providerIdOf(const std::string& key);

// The first word of the sender's name, else of the address before "@", else
// "someone".
std::string firstName(const StoredMessage& message);

// The model's summary of a message, else its subject.
std::string summaryOrSubject(const StoredMessage& message);

// The message as it is read aloud: sender, subject and the model's summary or
// the start of the text.
std::string readText(const StoredMessage& message);

// Today's mail in a few sentences: how much came in since `since` (local
// midnight), how much was hidden, and who wrote the important ones.
std::string summaryText(store::Database& db, const std::vector<std::string>& accounts, double since);

}  // namespace zivo::mail
