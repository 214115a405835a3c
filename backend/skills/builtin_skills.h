#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zivo::skills {

struct BuiltinSkill {
    const char* id;
    const char* name;
    const char* description;
    std::array<const char*, 2> examples;  // the last one may be null
    bool locked = false;
};

// The assistant's own abilities, in the order the skills sheet shows them.
extern const std::array<BuiltinSkill, 11> BUILTIN;
// Skills that can never be switched off.
extern const std::set<std::string, std::less<>> LOCKED;
// Spoken names of each built-in skill, in the order they are tried.
extern const std::vector<std::pair<const char*, std::vector<const char*>>> WORDS;
// The skill each kind of Mac action belongs to.
extern const std::map<std::string, std::string, std::less<>> KIND_SKILL;
// Planner tools whose skill their name's beginning does not tell.
extern const std::map<std::string, std::string, std::less<>> TOOL_SKILL;

// The switched-off built-in skill ids.
using OffSet = std::set<std::string>;

// The built-in skill of that id, or null.
const BuiltinSkill* builtinSkill(std::string_view id);

// The display name of a built-in skill id (NAMES); the id itself when unknown.
std::string skillName(std::string_view id);

// The built-in skill whose spoken name the words are, as a whole.
std::optional<std::string> builtinNamed(std::string_view words);

// The skill a kind of Mac action belongs to; empty when it belongs to none.
std::string kindSkill(std::string_view kind);

// The skill a planner tool belongs to, so a switched-off skill hides its tools.
std::string toolSkill(std::string_view tool);

}  // namespace zivo::skills
