#include "backend/mac_actions/typing.h"

#include "backend/mac_actions/app_resolution.h"
#include "backend/mac_actions/phrase_parts.h"
#include "backend/mac_actions/tables.h"
#include "backend/text/string_ops.h"

namespace zivo::mac_actions {
namespace {

using detail::answer;
using detail::phrase;

std::string fieldPattern() {
    return detail::alternation(std::vector<std::string_view>(FIELDS.begin(), FIELDS.end()));
}

std::optional<ParseResult> intoField(std::string_view text, const std::optional<std::string>& contextApp) {
    static const auto re =
        phrase(typeVerbPattern() + R"(\s+(.+?)\s+(?:in|into|on)\s+(?:the\s+)?()" + fieldPattern() + ")");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    if (!contextApp) return answer("Which app? Open an app first, then tell me what to type.");
    const std::string typed = unquote(m->str(1));
    if (detail::isAddressField(detail::phraseKey(m->str(2)))) {
        const std::string browser = detail::browserOrSafari(contextApp);
        MacAction focus = detail::actionWithApp(MacActionKind::Shortcut, browser);
        focus.key = "command l";
        MacAction type = detail::actionWithApp(MacActionKind::TypeText, browser);
        type.text = typed;
        ParseResult result = answer("Typing in the address bar…");
        result.steps = {focus, type};
        return result;
    }
    MacAction type = detail::actionWithApp(MacActionKind::TypeText, *contextApp);
    type.text = typed;
    return answer("Typing…", type);
}

std::optional<ParseResult> intoApp(std::string_view text) {
    static const auto re =
        phrase(typeVerbPattern() + R"(\s+(.+)\s+(?:in|into)\s+()" + std::string(detail::kAppNameShape) + ")");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    const auto app = exactApp(m->str(2));
    if (!app) return std::nullopt;
    MacAction type = detail::actionWithApp(MacActionKind::TypeText, app->displayName());
    type.text = unquote(m->str(1));
    return answer("Preparing to type in that app…", type);
}

std::optional<ParseResult> intoFrontApp(std::string_view text, const std::optional<std::string>& contextApp) {
    static const auto re = phrase(typeVerbPattern() + R"(\s+(.+))");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    if (!contextApp) return answer("Which app? Say type hello in Text Editor, or open an app first.");
    MacAction type = detail::actionWithApp(MacActionKind::TypeText, *contextApp);
    type.text = unquote(m->str(1));
    return answer("Preparing to type in " + *contextApp + "…", type);
}

}  // namespace

std::string unquote(std::string_view text) {
    return text::strip(text::strip(text), "\"\u201c\u201d\u2018\u2019'");
}

const std::string& typeVerbPattern() {
    static const std::string pattern =
        detail::alternation(std::vector<std::string_view>(TYPE_VERBS.begin(), TYPE_VERBS.end())) +
        R"((?:\s+(?:in|out))?)";
    return pattern;
}

std::optional<ParseResult> parseTyping(std::string_view text, const std::optional<std::string>& contextApp) {
    if (auto result = intoField(text, contextApp)) return result;
    if (auto result = intoApp(text)) return result;
    return intoFrontApp(text, contextApp);
}

}  // namespace zivo::mac_actions
