// The checks of an assistant request, each failure a sentence for the user.
#pragma once

#include "backend/assistant/result.h"
#include "backend/assistant/turn.h"

namespace zivo::assistant {

// Throws an unacceptable zivo::shell::Refusal with the first failing check's sentence.
AssistRequest assistArgs(const Json& body);

// The client's outcomes for a paused plan.
struct ContinueRequest {
    std::string continuation;
    Json results = Json::array();
    ContextApp contextApp;
};

// The streamed path checks the app context first, /assistant/continue the
// continuation first; either throws like assistArgs.
ContinueRequest continueArgs(const Json& body, bool streamed);

}  // namespace zivo::assistant
