// Splitting one sentence of several commands into its commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zivo::assistant {

std::vector<std::string> splitSteps(std::string_view text);

}  // namespace zivo::assistant
