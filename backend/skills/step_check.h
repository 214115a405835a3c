#pragma once

#include "backend/store/database.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zivo::skills {

// The dry run that a custom skill's step must pass before the skill is saved:
// the reason the step could not run on its own, or nothing when it can. It
// runs nothing and changes nothing; the database is only read (an unknown
// demo device must fail at save time, not later when the skill runs).
using StepCheck = std::function<std::optional<std::string>(std::string_view step, store::Database& db)>;

// Until the local command rules provide the full check, steps are checked for
// what this module can tell on its own: a demo-device switch must name a
// device that exists. Every other step passes.
std::optional<std::string> deviceStepProblem(std::string_view step, store::Database& db);

// The check the skills paths use. The local rules install theirs at start,
// before the server serves.
void setStepCheck(StepCheck check);
StepCheck stepCheck();

}  // namespace zivo::skills
