// The checks of an assistant request, each failure a sentence for the user.
#pragma once

#include "backend/assistant/result.h"
#include "backend/assistant/turn.h"

namespace zivo::assistant {

// Throws zivo::shell::RequestError (400) with the first failing check's sentence.
AssistRequest assistArgs(const Json& body);

}  // namespace zivo::assistant
