/*
 * Checks which sentences needsPlanner sends on as having several steps, from a table of texts and
 * expected answers.
 */
#include <gtest/gtest.h>

#include "backend/assistant/several_steps.h"

namespace zivo::assistant {
namespace {

TEST(NeedsPlanner, StepConnectorsAndActionVerbsAfterAnd) {
    // "and" counts when an action verb follows: "eggs" is none. Opening a browser and searching is
    // one command, until "and then" adds another. "thenar" shows that "then" must be a whole word.
    const std::vector<std::pair<const char*, bool>> cases{
        {"make a note buy milk and then open Safari", true},
        {"remind me to call Sam, then text Ana", true},
        {"note the plan. Afterwards, email it", true},
        {"note milk and eggs", false},
        {"note milk, and open Notes", true},
        {"remember bread AND SHOW my list", true},
        {"open safari and search cats", false},
        {"open the browser and search cats", false},
        {"open safari and search cats and then open notes", true},
        {"note the thenar muscle", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(needsPlanner(text), expected) << text;
}

}  // namespace
}  // namespace zivo::assistant
