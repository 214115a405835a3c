#include "skill_rules.h"

#include "skills/skill_commands.h"
#include "tasks/local_time.h"
#include "tasks/phrases.h"
#include "tasks/reminder_commands.h"

namespace zivo::assistant {

bool reminder_add(std::string_view text) { return zivo::tasks::isAdd(text); }
bool reminder_list(std::string_view lower_text) { return zivo::tasks::isList(lower_text); }
bool reminder_done(std::string_view text) { return zivo::tasks::doneName(text).has_value(); }

std::optional<Json> reminder_command(std::string_view text, const Reminders& reminders) {
    return zivo::tasks::handle(text, reminders, zivo::tasks::localNow());
}

std::optional<Json> skills_command(server::Database& db, std::string_view lower_text, const SkillSet& disabled) {
    const zivo::skills::OffSet off(disabled.begin(), disabled.end());
    return zivo::skills::handle(db, lower_text, off);
}

std::optional<CustomSkill> started_skill(server::Database& db, std::string_view lower_text) {
    auto found = zivo::skills::match(db, lower_text);
    if (!found) return std::nullopt;
    return CustomSkill{found->id, found->name, found->steps, found->enabled};
}

Json off_reply(std::string_view skill_id) { return zivo::skills::offReply(skill_id); }

}  // namespace zivo::assistant
