/*
 * Looks up values in a tool call's JSON and returns them as tidy text or throws ToolError.
 * appInput builds on textInput, which reads through argument, so a missing value and an explicit
 * null are treated alike.
 */
#include "backend/shell/tool_arguments.h"

#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::shell {

const nlohmann::json& argument(const nlohmann::json& args, std::string_view name) {
    // Static because a reference to it is returned and must outlive the call.
    static const nlohmann::json none = nullptr;
    const auto it = args.find(name);
    return it == args.end() ? none : *it;
}

std::string textInput(const nlohmann::json& args, const char* name, std::size_t limit, bool required) {
    const nlohmann::json& value = argument(args, name);
    const auto fail = [&] {
        return ToolError(std::string(name) + " must be text of 1 to " + std::to_string(limit) + " characters.");
    };
    if (value.is_null() && !required) return {};
    if (!value.is_string()) throw fail();
    const std::string& given = value.get_ref<const std::string&>();
    std::string trimmed = text::strip(given);
    // The limit applies to the text before trimming: "  cats  " counts as 8 characters, not 4.
    if (text::length(given) > limit || (required && trimmed.empty())) throw fail();
    return trimmed;
}

std::string appInput(const nlohmann::json& args, const char* name) {
    static const text::Regex appSuffix(R"(\.app$)", text::Regex::IgnoreCase);
    static const text::Regex appName(R"([\w][\w .+&()\-]{0,79})");
    // Trimmed again because removing the suffix can bare a space: "Firefox .app" becomes "Firefox
    // ", then "Firefox".
    const std::string app = text::strip(appSuffix.substitute(textInput(args, name, 80), "", 1));
    if (!appName.fullMatch(app)) throw ToolError("Use the app’s installed name, such as Firefox or Chromium.");
    return app;
}

}  // namespace zivo::shell
