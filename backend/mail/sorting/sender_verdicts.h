#pragma once

#include <nlohmann/json.hpp>

#include "backend/mail/sorting/rule_sorting.h"
#include "backend/store/database.h"

namespace zivo::mail {

// The user's verdicts on senders and the people they know.
SenderKnowledge loadSenders(store::Database& db);

// Teaches a verdict on the sender of a stored message: every stored message
// from that address takes the verdict's label with source "you", and an
// important sender becomes someone the user knows. Refuses (unacceptable
// shell::Refusal) an unknown verdict or a message that is gone or has no
// sender address.
void teachVerdict(store::Database& db, const nlohmann::json& key, const nlohmann::json& verdict, double now);

}  // namespace zivo::mail
