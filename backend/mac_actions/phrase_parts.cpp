/*
 * Small builders and text checks used by the rule groups: they compile patterns, normalise spoken
 * words for table look-ups, pick the browser for a context app, and fill in records and replies.
 * They keep no state apart from regexes compiled once in statics.
 */
#include "backend/mac_actions/phrase_parts.h"

#include <algorithm>

#include "backend/mac_actions/tables.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"

namespace zivo::mac_actions::detail {

bool hasAppNameShape(std::string_view text) {
    static const text::Regex shape{std::string(kAppNameShape)};
    return shape.fullMatch(text).has_value();
}

std::string alternation(std::vector<std::string_view> phrases) {
    // Longer phrases go first so that "space bar" is tried before "space"; the stable sort keeps
    // table order among equal lengths.
    std::stable_sort(phrases.begin(), phrases.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string out = "(?:";
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (i > 0) out += '|';
        // Escaping comes first; done afterwards it would turn the inserted \s+ into literal text.
        out += text::replaceAll(text::Regex::escape(phrases[i]), " ", R"(\s+)");
    }
    out += ')';
    return out;
}

std::string phraseKey(std::string_view text) {
    return text::collapseSpaces(text::lower(text));
}

std::optional<std::string> browserOf(const std::optional<std::string>& context) {
    if (!context) return std::nullopt;
    // The lookup ignores case and gives the full name: "Chrome" becomes "Google Chrome".
    if (const auto named = lookup(BROWSER_NAMES, text::lower(*context))) return std::string(*named);
    if (contains(BROWSERS, *context)) return *context;
    return std::nullopt;
}

std::string browserOrSafari(const std::optional<std::string>& context) {
    return browserOf(context).value_or(std::string(DEFAULT_BROWSER));
}

// Compares prefixes case-sensitively, so pass lower case: "url bar" and "web address bar" qualify,
// "search bar" does not.
bool isAddressField(std::string_view field) {
    return field.starts_with("url") || field.starts_with("location") || field.starts_with("address") ||
           field.starts_with("web address");
}

std::string dropPossessive(std::string_view text) {
    // The character before the apostrophe is captured so that the replacement can put it back.
    static const text::Regex possessive(R"((\w)['\x{2019}]s\b)");
    return possessive.substitute(text, "$1s");
}

text::Regex phrase(std::string_view pattern) {
    return text::Regex(pattern, text::Regex::Phrase);
}

MacAction actionWithApp(MacActionKind kind, std::string appName) {
    MacAction action;
    action.kind = kind;
    action.appName = std::move(appName);
    return action;
}

ParseResult answer(std::string reply) {
    return ParseResult{std::move(reply), std::nullopt, {}};
}

ParseResult answer(std::string reply, MacAction action) {
    return ParseResult{std::move(reply), std::move(action), {}};
}

}  // namespace zivo::mac_actions::detail
