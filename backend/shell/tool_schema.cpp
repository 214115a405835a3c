/*
 * Builds JSON Schema fragments and wraps them into function tool declarations. The small schema
 * functions and choiceSchema supply the property values that functionTool files under their names.
 */
#include "backend/shell/tool_schema.h"

namespace zivo::shell {

using nlohmann::json;

json textSchema() {
    return {{"type", "string"}};
}
json nullableTextSchema() {
    return {{"type", json::array({"string", "null"})}};
}
json integerSchema() {
    return {{"type", "integer"}};
}
json booleanSchema() {
    return {{"type", "boolean"}};
}
json textListSchema() {
    return {{"type", "array"}, {"items", textSchema()}};
}

// A braced list cannot deduce the template's List, hence this overload. The copy into a vector
// makes the inner call pick the template; passing `values` on would call this function again.
json choiceSchema(std::initializer_list<std::string_view> values, bool nullable) {
    return choiceSchema(std::vector<std::string_view>(values), nullable);
}

json functionTool(const char* name, const std::string& description,
                  std::vector<std::pair<const char*, json>> properties) {
    // Started as an empty object and an empty array, so a tool without properties declares {} and
    // [] rather than null.
    json props = json::object();
    json required = json::array();
    for (auto& [property, schema] : properties) {
        props[property] = std::move(schema);
        required.push_back(property);
    }
    return {{"type", "function"},
            {"name", name},
            {"description", description},
            {"strict", true},
            {"parameters",
             {{"type", "object"}, {"properties", props}, {"required", required}, {"additionalProperties", false}}}};
}

}  // namespace zivo::shell
