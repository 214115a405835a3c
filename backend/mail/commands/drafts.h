#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/mail/store/stored_message.h"
#include "backend/store/database.h"

namespace zivo::mail {

inline constexpr double kDraftSeconds = 900;

// 16 URL-safe characters from the system's secure random source.
std::string newDraftId();

// Keeps a reply to `message` as a shown draft and answers the question that
// shows it: {reply, private, draft}. Refuses (unacceptable shell::Refusal) a
// body that is empty or longer than 4000 characters once trimmed.
nlohmann::json draftReply(store::Database& db, const StoredMessage& message, const std::string& body, double now);

// Sends a shown draft once the user confirmed it: an Apple Mail reply goes
// back to the host to send, any other opens as a draft in the user's mail
// program. A draft is sent at most once and only within 900 s of being
// shown. Refuses (unacceptable shell::Refusal) with the sentence for the user.
nlohmann::json confirmSend(store::Database& db, const nlohmann::json& draftId, const nlohmann::json& confirmed,
                           double now);

}  // namespace zivo::mail
