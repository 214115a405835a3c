// Installed app names, and where the user is after a command: the context
// app that the next step of a sentence or a skill works in.
#pragma once

#include <optional>
#include <vector>

#include "backend/assistant/result.h"

namespace zivo::assistant {

std::optional<Json> resolveNames(std::optional<Json> parsed);
ContextApp contextAfter(const std::vector<Json>& singles, const ContextApp& context);
// Voice control: web pages load in the browser tab in use.
void navigateInPlace(Json& result, const ContextApp& context);

}  // namespace zivo::assistant
