// One request answered by fixed rules, without a model.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/assistant/local_answer.h"
#include "backend/assistant/result.h"
#include "backend/mac_actions/tables.h"
#include "backend/shell/local_intents.h"
#include "backend/skills/builtin_skills.h"
#include "backend/skills/custom_skills.h"
#include "backend/store/database.h"

namespace zivo::assistant {

// The assistant's own local intents, by name.
void registerLocalIntents(shell::LocalIntents& intents);
// The chain `handle` runs: every module's intents in the program's order. The
// program installs it at start, before the server serves.
void installLocalChain(std::vector<shell::LocalIntent> chain);

// The answer of the first intent of the chain that takes the request.
LocalAnswer handle(store::Database& db, std::string_view text, const Json& pending, const ContextApp& context,
                   const skills::OffSet& disabled, bool inSkill = false, const Reminders& reminders = std::nullopt);

// Several commands of one sentence: each part is checked before any runs.
std::optional<Json> runSteps(store::Database& db, const std::vector<std::string>& parts, const ContextApp& context,
                             const skills::OffSet& disabled);
Json runSkill(store::Database& db, const skills::CustomSkill& skill, const skills::OffSet& disabled,
              const ContextApp& context);

// Why a step could not run as one command of a list, or none when it can.
// Runs nothing and changes nothing.
std::optional<std::string> stepProblem(std::string_view step,
                                       const ContextApp& context = std::string(mac_actions::DEFAULT_BROWSER),
                                       const skills::OffSet& disabled = {}, store::Database* db = nullptr);

}  // namespace zivo::assistant
