// Turning heard or typed words into a command: the wake phrase, fillers,
// polite openings and a polite tail come off.
#pragma once

#include <string>
#include <string_view>

namespace zivo::assistant {

std::string stripWake(std::string_view text);
std::string clean(std::string_view text);

}  // namespace zivo::assistant
