#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace zivo::host::desktop_control {

// The status reports and controls, answered together by the status dispatch.
inline constexpr std::array<std::string_view, 9> kStatusKinds = {
    "running_apps", "hide_app", "battery", "storage", "network", "volume", "brightness", "focus", "mac_status",
};

// The kinds that act on an app: it is found and brought forward first.
inline constexpr std::array<std::string_view, 6> kAppKinds = {
    "open_app", "quit_app", "minimize_app", "type_text", "shortcut", "browser_shortcut",
};

inline constexpr std::string_view kRunWorkflowKind = "run_workflow";
inline constexpr std::string_view kOpenFolderKind = "open_folder";
inline constexpr std::string_view kWebSearchKind = "web_search";
inline constexpr std::string_view kOpenUrlKind = "open_url";

// Who carries out an action, in the order the kinds are compared.
enum class MacActionSlot { status, runWorkflow, openFolder, appActions, webSearch, openUrl, unsupported };

// The slot of a kind, compared exactly; a missing kind is the empty text and,
// like every kind not listed, unsupported.
MacActionSlot slotForKind(const QString& kind);

// The answer's sentence for a kind no one carries out.
inline constexpr const char* kUnsupportedActionSentence = "That action isn’t supported yet.";

}  // namespace zivo::host::desktop_control
