/*
 * Turns a spoken app name into a reference to a built-in app or an installed one. The name is
 * cleaned, then tried as a nickname, a built-in app and an exact installed name. resolveApp() goes
 * on to a unique partial match and finally to the most similar name, while exactApp() stops after
 * the exact steps.
 */
#include "backend/mac_actions/app_resolution.h"

#include "backend/mac_actions/phrase_parts.h"
#include "backend/mac_actions/tables.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/similarity.h"
#include "backend/text/string_ops.h"

namespace zivo::mac_actions {
namespace {

// "My Notion App" becomes "my notion app", then "notion app", then "notion". The trailing pattern
// needs a blank before it, so "the app" ends as "app" and not as an empty name.
std::string cleanName(std::string_view spoken, bool possessive) {
    static const text::Regex leading(R"(^(?:the|my)\s+)");
    static const text::Regex trailing(R"(\s+(?:app|application)$)");
    std::string name = text::strip(text::lower(spoken));
    if (possessive) name = detail::dropPossessive(name);
    name = leading.substitute(name, "", 1);
    name = trailing.substitute(name, "", 1);
    return text::strip(name);
}

// Steps shared by both forms: nickname, built-in app, exact installed name.
std::optional<AppRef> byNameOrNickname(const std::string& name, const AppMap& installed, std::string& target) {
    target = std::string(lookup(APP_ALIASES, name).value_or(name));
    if (lookup(APP_DISPLAY, target)) return AppRef{target, {}};
    if (const auto key = lookup(APPS, text::lower(target))) return AppRef{std::string(*key), {}};
    // Installed names are keyed in lower case. The caller also gets this form back through target
    // and uses it for its looser matching when nothing is found here.
    target = text::lower(target);
    if (const auto it = installed.find(target); it != installed.end()) return AppRef{{}, it->second};
    return std::nullopt;
}

}  // namespace

std::string appDisplayName(std::string_view key) {
    // A key without an entry in the table is shown as it is.
    return std::string(lookup(APP_DISPLAY, key).value_or(key));
}

std::string AppRef::displayName() const {
    if (isBuiltIn()) return appDisplayName(app);
    return appName;
}

nlohmann::json AppRef::toJson() const {
    if (isBuiltIn()) return nlohmann::json{{"app", app}};
    return nlohmann::json{{"app_name", appName}};
}

std::optional<AppRef> resolveApp(std::string_view spokenName, const AppMap& installed) {
    const std::string name = cleanName(spokenName, true);
    if (name.empty()) return std::nullopt;
    std::string target;
    if (auto found = byNameOrNickname(name, installed, target)) return found;

    const std::string* only = nullptr;
    int candidates = 0;
    for (const auto& [lowerName, appName] : installed) {
        const auto words = text::split(lowerName);
        const bool asWord = std::find(words.begin(), words.end(), target) != words.end();
        // The word test finds a target of "chrome" in "google chrome"; the prefix test is for
        // targets of several words, which cannot equal a single word.
        if (asWord || lowerName.starts_with(target + " ")) {
            ++candidates;
            only = &appName;
        }
    }
    // Two or more candidates are ambiguous, so none is taken here and similarity decides. With
    // "google chrome" and "google drive" installed, "google" counts twice.
    if (candidates == 1) return AppRef{{}, *only};

    // The map is sorted, so ">=" leaves equal ratios to the later name.
    double bestRatio = 0.0;
    const std::string* best = nullptr;
    const text::SimilarityMatcher matcher(target);
    for (const auto& [lowerName, appName] : installed) {
        const double ratio = matcher.ratio(lowerName);
        if (ratio >= bestRatio) {
            bestRatio = ratio;
            best = &appName;
        }
    }
    // Without installed apps best stays null; otherwise some app is always best, so the threshold
    // is what rejects unrelated names.
    if (best && bestRatio >= kMinAppSimilarity) return AppRef{{}, *best};
    return std::nullopt;
}

std::optional<AppRef> resolveApp(std::string_view spokenName) {
    return resolveApp(spokenName, installedApps());
}

// Possessives are kept and nothing is guessed: a misspelling such as "notoin" is not matched to
// "notion" here, though resolveApp() may accept it by similarity.
std::optional<AppRef> exactApp(std::string_view name, const AppMap& installed) {
    const std::string cleaned = cleanName(name, false);
    if (cleaned.empty()) return std::nullopt;
    std::string target;
    return byNameOrNickname(cleaned, installed, target);
}

std::optional<AppRef> exactApp(std::string_view name) {
    return exactApp(name, installedApps());
}

}  // namespace zivo::mac_actions
