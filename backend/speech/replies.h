#pragma once

#include <string>
#include <vector>

namespace zivo::speech {

inline constexpr const char* kGreeting = "Hi! Hope you're having a lovely day.";

// The short replies the warm-up caches ahead, so the most frequent answers
// start playing without a round trip to the service.
const std::vector<std::string>& commonReplies();

}  // namespace zivo::speech
