#pragma once
// Words of heard text, as the noise filter, the merge and the search read them.

#include <string>
#include <string_view>
#include <vector>

namespace zivo::memory {

// Runs of a-z, 0-9 and the apostrophe after lower-casing, with the curly
// apostrophe read as a straight one.
std::vector<std::string> words(std::string_view text);

// One of the filler words, compared as given (already lower case).
bool isFiller(std::string_view word);

// Fewer than 3 words, or only fillers (apostrophes at a word's ends ignored).
bool isNoise(std::string_view text);

// The two texts' content words (not fillers, longer than 2 characters) are
// both non-empty and overlap by at least 0.6 of their union.
bool similar(std::string_view a, std::string_view b);

}  // namespace zivo::memory
