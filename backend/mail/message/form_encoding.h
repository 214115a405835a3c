#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zivo::mail {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Every byte but letters, digits, - . _ ~ and those in `alsoPlain` as %XX,
// so the text cannot end or add to the part of an address it stands in.
std::string percentEncode(std::string_view text, std::string_view alsoPlain = {});

// application/x-www-form-urlencoded: letters, digits and - . _ ~ stay, a
// space becomes +, every other byte %XX; fields joined by &.
std::string formEncode(const FormFields& fields);

// One path segment: every byte but letters, digits and - . _ ~ as %XX, so a
// provider's id can never leave its place in the path.
std::string pathSegment(std::string_view text);

}  // namespace zivo::mail
