#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/store/database.h"

namespace zivo::mail {

// One row of the mail store.
struct StoredMessage {
    std::string key;
    std::string account;
    std::string fromName;
    std::string fromEmail;
    std::string subject;
    double received = 0;
    std::string snippet;
    bool unread = false;
    std::string label;
    std::string reason;
    std::string source;
    std::string summary;
    std::optional<std::string> reminder;
    std::string link;
    bool notified = false;
    bool readLocal = false;
};

// The columns `readStoredMessage` needs, for SELECT lists.
inline constexpr const char* kStoredMessageColumns =
    "key, account, from_name, from_email, subject, received, snippet, unread, label, reason, source, "
    "summary, reminder, link, notified, read_local";

StoredMessage readStoredMessage(const store::Statement& row);

// The message as the app sees it; the snippet blank unless asked for.
nlohmann::json describe(const StoredMessage& message, bool withSnippet);

}  // namespace zivo::mail
