// The checks of a tool call's arguments. Their messages go back to the model,
// which may try again.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zivo::shell {

// `ToolError`: an invalid tool call; its message becomes the call's error output.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `text_input`: the trimmed text of argument `name`, at most `limit`
// characters and, when required, not blank; an optional argument may be null
// (then empty).
std::string textInput(const nlohmann::json& args, const char* name, std::size_t limit, bool required = true);

// `app_input`: an app name of at most 80 characters, a trailing ".app" removed.
std::string appInput(const nlohmann::json& args, const char* name);

// The argument `name`, or null when absent.
const nlohmann::json& argument(const nlohmann::json& args, std::string_view name);

}  // namespace zivo::shell
