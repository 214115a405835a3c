#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zivo::server {

// Serialises an answer. Text that reached us as invalid UTF-8 (a file, a
// database row) is written with replacement characters instead of throwing.
std::string dumpJson(const nlohmann::json& value);

}  // namespace zivo::server
