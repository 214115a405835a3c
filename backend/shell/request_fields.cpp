/*
 * Reads members of a JSON body by reference and checks their type without converting between
 * types.
 */
#include "backend/shell/request_fields.h"

#include <string>

#include "backend/shell/failures.h"

namespace zivo::shell {

const nlohmann::json& memberOrNull(const nlohmann::json& body, std::string_view key) {
    // One static null serves every miss, so that reference stays valid; a hit points into `body`
    // and lives no longer than it.
    static const nlohmann::json null;
    if (!body.is_object()) return null;
    const auto it = body.find(key);
    return it == body.end() ? null : *it;
}

bool isAbsent(const nlohmann::json& body, std::string_view key) {
    return memberOrNull(body, key).is_null();
}

bool requireBoolean(const nlohmann::json& body, std::string_view key, std::string_view sentence) {
    const nlohmann::json& value = memberOrNull(body, key);
    if (!value.is_boolean()) throw Refusal::unacceptable(std::string(sentence));
    return value.get<bool>();
}

std::optional<std::int64_t> integerValue(const nlohmann::json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    // 9223372036854775808 is held as unsigned and would turn negative in the conversion below.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) return std::nullopt;
    return value.get<std::int64_t>();
}

}  // namespace zivo::shell
