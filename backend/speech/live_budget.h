#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zivo::speech {

inline constexpr std::size_t kLiveMaxChars = 900;

// What one live answer still speaks: each sentence made speakable, trailing
// offers after the first piece left out, and at most 900 characters in all
// (a sentence that does not fit is cut at a blank and ends in "…").
class LiveBudget {
public:
    // The text to synthesise for `sentence`, or nothing when it is dropped.
    std::optional<std::string> admit(std::string_view sentence);
    bool started() const { return chars_ > 0; }

private:
    std::size_t chars_ = 0;
};

}  // namespace zivo::speech
