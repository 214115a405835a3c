#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::skills {

// The items of a list of texts, each trimmed. The list must hold 1 to `most`
// texts of 1 to `longest` characters each (after trimming); anything else
// raises an unacceptable Refusal: label + ": use 1 to <most> items of 1 to
// <longest> characters."
std::vector<std::string> textList(const nlohmann::json& value, std::size_t most, std::size_t longest,
                                  std::string_view label);

}  // namespace zivo::skills
