#pragma once
// Unicode case mapping (full mappings of the root locale: "Straße" stays
// "straße", "ÀÉÎ" becomes "àéî", a final capital sigma becomes "ς").

#include <string>
#include <string_view>

namespace zivo::text {

std::string lower(std::string_view text);

}  // namespace zivo::text
