/*
 * Adapts the skills and tasks modules to the types the local rules use. Calls pass straight
 * through, apart from converting the set of switched-off skills and copying a matched skill into
 * CustomSkill.
 */
#include "skill_rules.h"

#include "skills/skill_commands.h"
#include "tasks/local_time.h"
#include "tasks/phrases.h"
#include "tasks/reminder_commands.h"

namespace zivo::assistant {

bool reminderAdd(std::string_view text) { return zivo::tasks::isAdd(text); }
bool reminderList(std::string_view lowerText) { return zivo::tasks::isList(lowerText); }
bool reminderDone(std::string_view text) { return zivo::tasks::doneName(text).has_value(); }

std::optional<Json> reminderCommand(std::string_view text, const Reminders& reminders) {
    // The local time is read at the moment of the call, so times in the request are taken relative
    // to now.
    return zivo::tasks::handle(text, reminders, zivo::tasks::localNow());
}

std::optional<Json> skillsCommand(server::Database& db, std::string_view lowerText, const SkillSet& disabled) {
    // The two modules use different set types, so the switched-off ids are copied over for this
    // call.
    const zivo::skills::OffSet off(disabled.begin(), disabled.end());
    return zivo::skills::handle(db, lowerText, off);
}

std::optional<CustomSkill> startedSkill(server::Database& db, std::string_view lowerText) {
    auto found = zivo::skills::match(db, lowerText);
    if (!found) return std::nullopt;
    // The enabled flag is copied and not tested here.
    return CustomSkill{found->id, found->name, found->steps, found->enabled};
}

Json offReply(std::string_view skillId) { return zivo::skills::offReply(skillId); }

}  // namespace zivo::assistant
