// The model's final text shaped for speech: no markdown marks, one line, no
// trailing offers, at most 590 characters.
#pragma once

#include <string>
#include <string_view>

namespace zivo::planner {

// `is_follow_up`: the sentence opens like an offer or a question back to the
// user ("Would you like...", "Let me know...", "Anything else?").
bool isFollowUp(std::string_view sentence);

// The reply of a finished plan.
std::string spokenReply(std::string_view answer);

}  // namespace zivo::planner
