// The record the local intents make: a JSON object whose `reply` is always
// present. The chain hands it on as a typed `LocalAnswer` (local_answer.h);
// `unknown` and `set_preference` become its fields and are never answered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/text/json.h"

namespace zivo::assistant {

using Json = nlohmann::json;
using ContextApp = std::optional<std::string>;
// The open reminder titles the app sent; none when it sent none.
using Reminders = std::optional<std::vector<std::string>>;

inline Json reply(std::string text) {
    return Json{{"reply", std::move(text)}};
}

inline Json unknownReply(std::string text) {
    return Json{{"reply", std::move(text)}, {"unknown", true}};
}

inline bool isUnknown(const Json& r) {
    auto it = r.find("unknown");
    return it != r.end() && it->is_boolean() && it->get<bool>();
}

inline std::string replyOf(const Json& r) {
    return text::stringMember(r, "reply").value_or(std::string());
}
// Empty when the record names no action.
inline std::string actionOf(const Json& r) {
    return text::stringMember(r, "action").value_or(std::string());
}

// A step of a run stops the run when it was not understood, its skill is off,
// or it asks a question the user must answer first.
inline bool stopsARun(const Json& r) {
    auto p = r.find("pending");
    return isUnknown(r) || actionOf(r) == "skill_off" || (p != r.end() && !p->is_null());
}

}  // namespace zivo::assistant
