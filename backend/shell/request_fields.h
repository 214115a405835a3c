#pragma once
// Members of a request's JSON body, read the same way by every module's routes.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace zivo::shell {

// The member `key`, or null when the body has none. Read in place: a copy
// would cost as much as the member is big.
const nlohmann::json& memberOrNull(const nlohmann::json& body, std::string_view key);

// Whether the body has no member `key` or holds null there.
bool isAbsent(const nlohmann::json& body, std::string_view key);

// The boolean member `key`. Throws an unacceptable Refusal `sentence` when it is
// missing or of another type.
bool requireBoolean(const nlohmann::json& body, std::string_view key, std::string_view sentence);

// An id: a JSON integer within 64 bits signed, never a boolean, a fraction or
// a numeric text; nothing otherwise.
std::optional<std::int64_t> integerValue(const nlohmann::json& value);

}  // namespace zivo::shell
