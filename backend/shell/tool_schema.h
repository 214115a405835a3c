// The words the model's function tools are declared in: every tool strict,
// all its properties required (an optional one nullable), no others allowed.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zivo::shell {

nlohmann::json textSchema();
nlohmann::json nullableTextSchema();
nlohmann::json integerSchema();
nlohmann::json booleanSchema();
nlohmann::json textListSchema();

// One of `values`, offered sorted; a nullable choice also takes null.
template <typename List>
nlohmann::json choiceSchema(const List& values, bool nullable = false) {
    std::vector<std::string> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    nlohmann::json choices(sorted);
    if (!nullable) return {{"type", "string"}, {"enum", choices}};
    choices.push_back(nullptr);
    return {{"type", nlohmann::json::array({"string", "null"})}, {"enum", choices}};
}

nlohmann::json choiceSchema(std::initializer_list<std::string_view> values, bool nullable = false);

// One strict function tool. Properties are given in order, so `required`
// lists them as written.
nlohmann::json functionTool(const char* name, const std::string& description,
                            std::vector<std::pair<const char*, nlohmann::json>> properties);

}  // namespace zivo::shell
