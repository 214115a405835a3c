// The skills tools the model calls: listing the user's skills and creating a
// custom one.
#pragma once

#include "backend/shell/server_tools.h"

namespace zivo::skills {

void addSkillsTools(shell::ServerTools& tools);

}  // namespace zivo::skills
