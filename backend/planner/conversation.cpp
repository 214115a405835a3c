/*
 * Adds a helper's name once, keeping earlier names in their order.
 */
#include "backend/planner/conversation.h"

#include <algorithm>

namespace zivo::planner {

void Conversation::addHelper(const std::string& helper) {
    if (std::find(helpers.begin(), helpers.end(), helper) == helpers.end()) helpers.push_back(helper);
}

}  // namespace zivo::planner
