// Whether a request holds several steps, so a note or reminder request goes to
// the planner before the local rules.
#pragma once

#include <string_view>

namespace zivo::assistant {

// `needs_planner`: a step connector ("and then", "after that", ...) or "and"
// before an action verb, unless it is one open-and-search request.
bool needsPlanner(std::string_view text);

}  // namespace zivo::assistant
