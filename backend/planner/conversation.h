// One request's conversation with the model: owned by the request thread that
// works on it, or by the pending table while it waits for the client.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/assistant/result.h"
#include "backend/planner/effort.h"
#include "backend/skills/builtin_skills.h"

namespace zivo::planner {

// A function call of the model waiting for its output: a backend tool's
// output (or its error output, "Error: ...") is known at once, a client
// step's comes with the client's outcomes.
struct WaitingCall {
    std::string callId;
    std::optional<std::string> output;  // none: a client step
};

struct Conversation {
    nlohmann::json input = nlohmann::json::array();  // sent whole on every call
    int calls = 0;                                   // model calls made
    int actions = 0;                                 // client steps handed out
    std::vector<std::string> helpers{"Planner"};     // in order of first use
    bool isPrivate = false;                          // never turns false again
    assistant::ContextApp contextApp;
    skills::OffSet disabled;
    bool control = false;
    Effort effort = Effort::minimal;
    // While paused:
    std::vector<WaitingCall> waiting;
    double pausedAt = 0;  // epoch seconds

    void addHelper(const std::string& helper);
};

}  // namespace zivo::planner
