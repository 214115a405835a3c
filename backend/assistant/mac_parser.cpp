/*
 * Passes questions about apps, keys and skills to the tables and parsers of mac_actions and
 * skills, and turns their typed answers into JSON or plain strings. An empty optional means that
 * nothing was recognised.
 */
#include "mac_parser.h"

#include <algorithm>

#include "mac_actions/mac_actions.h"
#include "skills/builtin_skills.h"
#include "text/case_mapping.h"
#include "text/regex.h"

namespace zivo::assistant {

namespace mac = zivo::mac_actions;

std::optional<Json> mac_parse(std::string_view text, const ContextApp& context) {
    auto parsed = mac::parse(text, context);
    if (!parsed) return std::nullopt;
    return parsed->toJson();
}

std::optional<Json> resolve_app(std::string_view spoken) {
    auto app = mac::resolveApp(spoken);
    if (!app) return std::nullopt;
    return app->toJson();
}

// An unlisted key comes back unchanged, so there is a name to show either way.
std::string app_display(std::string_view key) {
    auto shown = mac::lookup(mac::APP_DISPLAY, key);
    return shown ? std::string(*shown) : std::string(key);
}

bool is_browser(std::string_view app) { return mac::contains(mac::BROWSERS, app); }

// Built once, on first use. Longer names come first because an alternation takes the first branch
// that fits, and a short name would hide a longer one that begins with it. The pattern has no
// group around it, so a caller must add one before joining it to more.
const std::string& key_names_pattern() {
    static const std::string pattern = [] {
        std::vector<std::string_view> names;
        for (const auto& [spoken, phrase] : mac::KEY_NAMES) names.push_back(spoken);
        std::stable_sort(names.begin(), names.end(),
                         [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
        std::string out;
        for (auto n : names) out += (out.empty() ? "" : "|") + text::Regex::escape(n);
        return out;
    }();
    return pattern;
}

std::vector<std::string> installed_app_names() {
    std::vector<std::string> names;
    for (const auto& [key, name] : mac::installedApps()) names.push_back(name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return text::lower(a) < text::lower(b); });
    return names;
}

// An empty string means that no skill is tied to the kind.
std::string kind_skill(std::string_view kind) {
    auto it = zivo::skills::KIND_SKILL.find(kind);
    return it == zivo::skills::KIND_SKILL.end() ? std::string() : it->second;
}

}  // namespace zivo::assistant
