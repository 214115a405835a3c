/*
 * Applies the rules to each message with the same sender knowledge and returns one result per
 * message in input order, marked "rules" and without a reminder.
 */
#include "backend/mail/classification.h"

namespace zivo::mail {

std::vector<Classification> classify(const std::vector<MessageRecord>& messages, const SenderKnowledge& senders) {
    std::vector<Classification> results;
    results.reserve(messages.size());
    for (const auto& message : messages) {
        RuleResult sorted = rules(message, senders);
        results.push_back({std::move(sorted.label), std::move(sorted.reason), "rules", message.subject, std::nullopt});
    }
    return results;
}

}  // namespace zivo::mail
