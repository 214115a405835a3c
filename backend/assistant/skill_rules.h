// The skills and reminder commands as the local rules use them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/database.h"
#include "result.h"

namespace zivo::assistant {

using Reminders = std::optional<std::vector<std::string>>;

// Own copy of a matched skill, filled by startedSkill from what the skills module found.
struct CustomSkill {
    std::int64_t id = 0;
    std::string name;
    std::vector<std::string> steps;
    // startedSkill hands this on without acting on it, so a caller that runs the steps has to look
    // at it.
    bool enabled = true;
};

bool reminderAdd(std::string_view text);
bool reminderList(std::string_view lowerText);
bool reminderDone(std::string_view text);
std::optional<Json> reminderCommand(std::string_view text, const Reminders& reminders);

std::optional<Json> skillsCommand(server::Database& db, std::string_view lowerText, const SkillSet& disabled);
// Finds the skill a sentence starts and runs nothing; none means no skill matched.
std::optional<CustomSkill> startedSkill(server::Database& db, std::string_view lowerText);
Json offReply(std::string_view skillId);

}  // namespace zivo::assistant
