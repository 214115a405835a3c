// The result record of the local rules: a JSON object whose `reply` is always
// present. `unknown`, `set_preference` and `steps` travel only between the
// rules and the turn and are never answered.
#pragma once

#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace zivo::assistant {

using Json = nlohmann::json;
using SkillSet = std::set<std::string>;
using ContextApp = std::optional<std::string>;

inline Json reply(std::string text) { return Json{{"reply", std::move(text)}}; }

inline Json unknownReply(std::string text) {
    return Json{{"reply", std::move(text)}, {"unknown", true}};
}

inline bool isUnknown(const Json& r) {
    auto it = r.find("unknown");
    return it != r.end() && it->is_boolean() && it->get<bool>();
}

inline std::string textMember(const Json& r, const char* key) {
    auto it = r.find(key);
    return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A step of a run stops the run when it was not understood, its skill is off,
// or it asks a question the user must answer first.
inline bool stopsARun(const Json& r) {
    auto p = r.find("pending");
    return isUnknown(r) || textMember(r, "action") == "skill_off" || (p != r.end() && !p->is_null());
}

}  // namespace zivo::assistant
