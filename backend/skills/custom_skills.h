#pragma once

#include "backend/skills/builtin_skills.h"
#include "backend/skills/step_check.h"
#include "backend/store/database.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zivo::skills {

// One of the user's own skills: a named list of ordinary commands run in order.
struct CustomSkill {
    std::int64_t id = 0;
    std::string name;
    std::vector<std::string> phrases;
    std::vector<std::string> steps;
    bool enabled = true;

    nlohmann::json toJson() const;
};

// CREATE TABLE IF NOT EXISTS for the `skills` table.
void createSkillsTable(store::Database& db);

// Every custom skill, in name order ignoring case.
std::vector<CustomSkill> custom(store::Database& db);

// Validates a skill from the skill editor and stores it (inserted without an
// `id`, else that row updated). Each step must pass `check`. A refusal raises
// an unacceptable Refusal with the sentence the user sees; an `id` that is not an
// integer raises InvalidRequest.
void save(store::Database& db, const nlohmann::json& request, const StepCheck& check);

void deleteSkill(store::Database& db, std::int64_t id);
void setEnabled(store::Database& db, std::int64_t id, bool on);

// {"builtin": every built-in skill with `locked` and `enabled`, "custom": the
// custom skills}; the answer of every skills path.
nlohmann::json summary(store::Database& db, const OffSet& off);

}  // namespace zivo::skills
