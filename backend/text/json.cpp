/*
 * Gives key-sorted and insertion-ordered JSON documents the same behaviour: the templates hold the
 * logic for dumping, parsing and reading a string member, and the public overloads only choose the
 * document type. Bad text and unsuitable members come back as empty optionals.
 */
#include "backend/text/json.h"

namespace zivo::text {
namespace {

template <typename Json>
std::string dump(const Json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <typename Json>
std::optional<Json> parse(std::string_view text) {
    // With exceptions off, a syntax error yields a discarded value. That differs from the text
    // "null", which parses to a null document and is returned as one.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

template <typename Json>
std::optional<std::string> member(const Json& value, std::string_view key) {
    if (!value.is_object()) return std::nullopt;
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    // The `template` keyword is required because the type of `it` depends on Json.
    return it->template get<std::string>();
}

}  // namespace

std::string dumpJson(const nlohmann::json& value, int indent) {
    return dump(value, indent);
}
std::string dumpJson(const nlohmann::ordered_json& value, int indent) {
    return dump(value, indent);
}

std::optional<nlohmann::json> parseJson(std::string_view text) {
    return parse<nlohmann::json>(text);
}
std::optional<nlohmann::ordered_json> parseOrderedJson(std::string_view text) {
    return parse<nlohmann::ordered_json>(text);
}

std::optional<std::string> stringMember(const nlohmann::json& value, std::string_view key) {
    return member(value, key);
}
std::optional<std::string> stringMember(const nlohmann::ordered_json& value, std::string_view key) {
    return member(value, key);
}

}  // namespace zivo::text
