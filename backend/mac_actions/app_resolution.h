#pragma once
// Spoken app names -> a built-in app key or an installed app's name.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "backend/mac_actions/installed_apps.h"

namespace zivo::mac_actions {

// The name shown for a built-in app key; the key itself when it has none.
std::string appDisplayName(std::string_view key);

// Exactly one of the two is set.
struct AppRef {
    std::string app;      // built-in key ("photos", "settings", ...)
    std::string appName;  // installed app's name

    bool isBuiltIn() const { return !app.empty(); }
    // The name to show: the display name of a built-in key, else appName.
    std::string displayName() const;
    // {"app": key} or {"app_name": name}.
    nlohmann::json toJson() const;
    bool operator==(const AppRef&) const = default;
};

// The minimum similarity ratio for a fuzzy app name match.
inline constexpr double kMinAppSimilarity = 0.82;

// `resolve_app`: by nickname, built-in name, exact installed name, a unique
// installed app having the name as a word or prefix, else the most similar
// installed name (ratio at least 0.82; equal ratios: the name that sorts
// later).
std::optional<AppRef> resolveApp(std::string_view spokenName, const AppMap& installed);
std::optional<AppRef> resolveApp(std::string_view spokenName);  // over installedApps()

// `exact_app`: the same up to the exact installed name; never by word,
// prefix or similarity, and "'s" is left as spoken.
std::optional<AppRef> exactApp(std::string_view name, const AppMap& installed);
std::optional<AppRef> exactApp(std::string_view name);

}  // namespace zivo::mac_actions
