#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zivo::speech {

struct SentenceSplit {
    std::vector<std::string> sentences;  // complete, trimmed, in order
    std::string rest;                    // text still waiting for its end
};

// Takes the complete sentences off the front of `buffer`. A sentence ends at
// ".", "!", "?" or "…", optionally followed by closing quotes or ) and ], and
// then a blank. So that the first audio starts early, a long opening without
// any end (over 90 characters, nothing spoken yet) breaks at its last ", ",
// "; " or " – " from character 30 on.
SentenceSplit sentences(std::string_view buffer, bool started);

}  // namespace zivo::speech
