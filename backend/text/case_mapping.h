#pragma once
// Unicode case mapping (full mappings of the root locale: "Straße" stays
// "straße", "ÀÉÎ" becomes "àéî", a final capital sigma becomes "ς").

#include <string>
#include <string_view>

namespace zivo::text {

std::string lower(std::string_view text);

// Comparisons of the lower-cased forms: "ÉCOLE" contains "école".
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace zivo::text
