// The checks of an assistant request, each failure a sentence for the user.
#pragma once

#include "backend/assistant/result.h"
#include "backend/assistant/turn.h"

namespace zivo::assistant {

// Throws an unacceptable zivo::shell::Refusal with the first failing check's sentence.
AssistRequest assistArgs(const Json& body);

}  // namespace zivo::assistant
