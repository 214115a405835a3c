#pragma once

#include <string>
#include <string_view>

namespace zivo::speech {

// Text as the voice should read it: without the markdown marks * # ` _,
// without web addresses (nobody wants them read out), blanks collapsed.
std::string speakable(std::string_view text);

}  // namespace zivo::speech
