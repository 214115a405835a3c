// How the turn reaches the model planner. The planner builds on the local
// rules (it reuses their step check, navigation and phrases), so the rules
// cannot name it: it installs itself here at start, before the server serves.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/assistant/result.h"
#include "backend/skills/builtin_skills.h"
#include "backend/store/database.h"

namespace zivo::assistant {

// A request the planner works on from the start.
struct PlannerStart {
    std::string text;  // as typed or heard, not cleaned
    Json history = nullptr;
    ContextApp contextApp;
    Json settings = nullptr;
    bool spoken = false;
    skills::OffSet disabled;
    bool control = false;
};

// Receives each piece of the planner's answer text while the model writes it,
// and whether the conversation has touched private text so far.
using TextCallback = std::function<void(const std::string& piece, bool isPrivate)>;

class PlannerPort {
public:
    virtual ~PlannerPort() = default;
    // Makes the model client when there is none yet; true when one exists.
    virtual bool ready() = 0;
    virtual Json start(store::Database& db, const PlannerStart& request, const TextCallback& onText) = 0;
    // Feeds the client's step outcomes back into a paused plan.
    virtual Json resume(store::Database& db, const std::string& continuation, const Json& results,
                        const ContextApp& contextApp, const TextCallback& onText) = 0;
};

// The answer to a continuation that expired or was never issued.
Json expiredContinuation();

void installPlanner(std::shared_ptr<PlannerPort> planner);
// The installed planner, or null when none is.
std::shared_ptr<PlannerPort> installedPlanner();

}  // namespace zivo::assistant
