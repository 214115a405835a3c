#pragma once

#include <string_view>

namespace zivo::text {

// Whether a sentence is a trailing offer or question ("Anything else?",
// "Let me know if..."). The planner drops such sentences from the end of its
// answers and live speech leaves them unspoken, so both must agree on it.
bool isFollowUp(std::string_view sentence);

}  // namespace zivo::text
