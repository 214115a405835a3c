/*
 * Chooses between two fixed replies for a request no rule took, by scanning it word by word for
 * app vocabulary.
 */
#include "backend/assistant/unmatched_reply.h"

#include <array>
#include <cctype>

namespace zivo::assistant {

// Only whole words count: "please open it" matches on "open", while "reopen it" does not. Capitals
// would not match, so the caller must pass lower case.
bool namesAnApp(std::string_view low) {
    static constexpr std::array<std::string_view, 12> kAppWords = {"app",     "apps",     "application", "applications",
                                                                   "program", "programs", "open",        "launch",
                                                                   "start",   "quit",     "close",       "switch"};
    std::size_t at = 0;
    while (at < low.size()) {
        while (at < low.size() && !std::isalpha(static_cast<unsigned char>(low[at]))) ++at;
        std::size_t end = at;
        while (end < low.size() && std::isalpha(static_cast<unsigned char>(low[end]))) ++end;
        // When no letters remain, this word is empty and matches nothing, and the loop ends.
        const std::string_view word = low.substr(at, end - at);
        for (std::string_view appWord : kAppWords) {
            if (word == appWord) return true;
        }
        at = end;
    }
    return false;
}

std::string unmatchedRuleReply(std::string_view low) {
    return namesAnApp(low) ? kWhichApp : kNotUnderstood;
}

}  // namespace zivo::assistant
