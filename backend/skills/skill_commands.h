#pragma once

#include "backend/skills/builtin_skills.h"
#include "backend/skills/custom_skills.h"
#include "backend/store/database.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::skills {

// Spoken requests for the list of skills.
extern const std::vector<const char*> LIST;

// A spoken switch of a skill: "turn off the web skill", "enable work mode skill".
struct SkillSwitch {
    bool on = false;
    std::string words;  // the skill's spoken name
};
std::optional<SkillSwitch> parseSwitch(std::string_view lower);

// The texts a request might name a custom skill by: the request itself and,
// for "run|start|... [my|the] [skill] <name> [skill]", the name.
std::vector<std::string> matchCandidates(std::string_view lower);

// The custom skill the request starts, or nothing.
std::optional<CustomSkill> match(store::Database& db, std::string_view lower);

// Answers a skills command (listing, switching a skill on or off) as a result
// record, or nothing. A built-in switch comes back as the internal member
// `set_preference` for the caller to store; a custom switch is stored at once.
std::optional<nlohmann::json> handle(store::Database& db, std::string_view lower, const OffSet& off);

// The answer to a request whose skill is switched off.
nlohmann::json offReply(std::string_view skillId);

}  // namespace zivo::skills
