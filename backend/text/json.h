#pragma once
// JSON in and out over nlohmann-json, safe for text from disk or mail.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zivo::text {

// Serialises without ever throwing: bytes that are not valid UTF-8 are
// written as U+FFFD. Non-ASCII text stays as UTF-8 (no \u escapes).
// indent < 0 gives the compact form.
std::string dumpJson(const nlohmann::json& value, int indent = -1);
std::string dumpJson(const nlohmann::ordered_json& value, int indent = -1);

// The parsed document, or nothing when `text` is not JSON.
std::optional<nlohmann::json> parseJson(std::string_view text);
std::optional<nlohmann::ordered_json> parseOrderedJson(std::string_view text);

// The member `key` of an object when it is a string; nothing when `value`
// is not an object, the member is missing, or it holds another type.
std::optional<std::string> stringMember(const nlohmann::json& value, std::string_view key);
std::optional<std::string> stringMember(const nlohmann::ordered_json& value, std::string_view key);

}  // namespace zivo::text
