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

struct CustomSkill {
    std::int64_t id = 0;
    std::string name;
    std::vector<std::string> steps;
    bool enabled = true;
};

bool reminder_add(std::string_view text);
bool reminder_list(std::string_view lower_text);
bool reminder_done(std::string_view text);
std::optional<Json> reminder_command(std::string_view text, const Reminders& reminders);

std::optional<Json> skills_command(server::Database& db, std::string_view lower_text, const SkillSet& disabled);
std::optional<CustomSkill> started_skill(server::Database& db, std::string_view lower_text);
Json off_reply(std::string_view skill_id);

}  // namespace zivo::assistant
