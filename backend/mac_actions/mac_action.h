#pragma once
// The `mac_action` record: one thing the Mac side should do, described for
// the app to carry out (this backend never runs it). As JSON it is an object
// with a "kind" and that kind's members; the host answers {success, message}.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::mac_actions {

enum class MacActionKind {
    OpenApp,          // app or app_name
    HideApp,          // app or app_name
    QuitApp,          // app_name
    MinimizeApp,      // app_name
    OpenFolder,       // folder
    TypeText,         // text, app_name
    Shortcut,         // key, app_name
    BrowserShortcut,  // key, app_name (a browser)
    RunWorkflow,      // name
    WebSearch,        // query [, in_current_tab, app_name]
    OpenUrl,          // url [, in_current_tab, app_name]
    RunningApps,
    Battery,
    Storage,
    Network,
    MacStatus,
    Volume,      // action [, level]
    Brightness,  // direction
    Focus,       // on
};

inline constexpr std::size_t kMacActionKindCount = 19;

// "open_app", "hide_app", ..., "focus".
std::string_view kindName(MacActionKind kind);
std::optional<MacActionKind> kindFromName(std::string_view name);

struct MacAction {
    MacActionKind kind = MacActionKind::OpenApp;
    std::optional<std::string> app;      // built-in app key
    std::optional<std::string> appName;  // "app_name"
    std::optional<std::string> folder;
    std::optional<std::string> text;
    std::optional<std::string> key;   // key phrase, e.g. "command shift z"
    std::optional<std::string> name;  // workflow name
    std::optional<std::string> query;
    std::optional<std::string> url;
    std::optional<bool> inCurrentTab;      // "in_current_tab"
    std::optional<std::string> action;     // volume: up, down, mute, unmute, get, set
    std::optional<int> level;              // volume level with "set"
    std::optional<std::string> direction;  // brightness: up, down
    std::optional<bool> on;                // Do Not Disturb

    // {"kind": ..., plus every member that is set}.
    nlohmann::json toJson() const;
    // Reads a record with a known kind; members of the wrong type are
    // ignored. Nothing when `value` is not an object with a known kind.
    static std::optional<MacAction> fromJson(const nlohmann::json& value);

    bool operator==(const MacAction&) const = default;
};

// What one request comes to: a reply, and one action, or several actions in
// order (a key pressed several times), or none (a question or a refusal).
struct ParseResult {
    std::string reply;
    std::optional<MacAction> macAction;
    std::vector<MacAction> steps;

    // {"reply"} plus "mac_action" or "steps" when present.
    nlohmann::json toJson() const;

    bool operator==(const ParseResult&) const = default;
};

}  // namespace zivo::mac_actions
