/*
 * Dumps JSON on one line, keeping non-ASCII characters as UTF-8.
 */
#include "server/json_text.h"

namespace zivo::server {

std::string dumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zivo::server
