#pragma once

#include <map>
#include <set>
#include <string>

#include "backend/mail/message/message_record.h"

namespace zivo::mail {

inline constexpr const char* kImportant = "important";
inline constexpr const char* kNormal = "normal";
inline constexpr const char* kPromo = "promo";

inline constexpr const char* kVerdictImportant = "important";
inline constexpr const char* kVerdictNotImportant = "not_important";

inline constexpr const char* kReasonMarkedImportant = "You marked this sender as important";
inline constexpr const char* kReasonSaidNotImportant = "You said this sender is not important";

// What the user taught about senders: verdicts by address or by "@domain",
// and the addresses of people they know.
struct SenderKnowledge {
    std::map<std::string, std::string> verdicts;
    std::set<std::string> known;
};

struct RuleResult {
    std::string label;
    std::string reason;
    bool sure = false;
    int score = 0;
};

// Sorts one message by the user's verdicts and by points for what it looks
// like; `sure` tells whether a model could still change the label.
RuleResult rules(const MessageRecord& message, const SenderKnowledge& senders);

}  // namespace zivo::mail
