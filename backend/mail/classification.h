#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/mail/message_record.h"
#include "backend/mail/rule_sorting.h"

namespace zivo::mail {

// How one message was sorted, as the store keeps it.
struct Classification {
    std::string label;
    std::string reason;
    std::string source;  // "rules", "ai" or "you"
    std::string summary;
    std::optional<std::string> reminder;
};

// Sorts the messages by the rules, by position. The summary is the subject
// until something better writes one.
std::vector<Classification> classify(const std::vector<MessageRecord>& messages, const SenderKnowledge& senders);

}  // namespace zivo::mail
