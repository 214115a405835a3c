/*
 * Works out which built-in skills are off, from the stored list and the AI preference together.
 */
#include "backend/skills/disabled_skills.h"

#include "backend/store/preferences.h"

namespace zivo::skills {

OffSet disabledSkills(const nlohmann::json& preferences) {
    OffSet result;
    const auto stored = preferences.find("disabled_skills");
    if (stored != preferences.end() && stored->is_array()) {
        for (const auto& item : *stored) {
            if (!item.is_string()) continue;
            const std::string& id = item.get_ref<const std::string&>();
            // Unknown and locked ids are dropped, so a stored "settings" has no effect.
            if (builtinSkill(id) && !LOCKED.contains(id)) result.insert(id);
        }
    }
    // Applies whatever the list says; a set holds "ai" once even if both name it.
    if (!store::aiEnabled(preferences)) result.insert("ai");
    return result;
}

}  // namespace zivo::skills
