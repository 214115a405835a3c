// What the local rules answer, typed: the reply and what the turn acts on.
// The members the app reads besides them (the numbered `actions`, `agents`,
// `pending`, a `mac_action` or `app_action`, ...) travel as they are answered.
#pragma once

#include <string>

#include "backend/assistant/result.h"

namespace zivo::assistant {

struct LocalAnswer {
    std::string reply;
    // False when no rule understood the request; the planner may take it.
    bool understood = true;
    // No rule took the request at all.
    bool unmatched = false;
    // The kind of answer ("created", "skill_off", "helpers", ...); empty when none.
    std::string action;
    // Preferences the answer changes; the turn stores them, the app never sees them.
    Json preferenceChange = Json::object();
    // Every other member of the answer.
    Json members = Json::object();

    // The answer as the app receives it (without `understood` and the change).
    Json toJson() const;
};

// The rules' record as a typed answer.
LocalAnswer answerOf(Json record);

}  // namespace zivo::assistant
