/*
 * Translates action records to and from JSON, and writes parse results as JSON. One table of kind
 * names and one of member pointers drive both directions, so writing and reading share the same
 * names. Reading is strict about the kind and lenient about the rest: an unknown kind rejects the
 * whole record, while a member of the wrong type is left unset.
 */
#include "backend/mac_actions/mac_action.h"

#include <array>
#include <utility>
#include <variant>

#include "backend/text/json.h"

namespace zivo::mac_actions {
namespace {

// The array's size is fixed by kMacActionKindCount. A kind added to the enum and the count but not
// listed here would leave a value-initialised entry, OpenApp with an empty name, and
// kindFromName("") would then return OpenApp.
constexpr std::array<std::pair<MacActionKind, std::string_view>, kMacActionKindCount> kKindNames{{
    {MacActionKind::OpenApp, "open_app"},
    {MacActionKind::HideApp, "hide_app"},
    {MacActionKind::QuitApp, "quit_app"},
    {MacActionKind::MinimizeApp, "minimize_app"},
    {MacActionKind::OpenFolder, "open_folder"},
    {MacActionKind::TypeText, "type_text"},
    {MacActionKind::Shortcut, "shortcut"},
    {MacActionKind::BrowserShortcut, "browser_shortcut"},
    {MacActionKind::RunWorkflow, "run_workflow"},
    {MacActionKind::WebSearch, "web_search"},
    {MacActionKind::OpenUrl, "open_url"},
    {MacActionKind::RunningApps, "running_apps"},
    {MacActionKind::Battery, "battery"},
    {MacActionKind::Storage, "storage"},
    {MacActionKind::Network, "network"},
    {MacActionKind::MacStatus, "mac_status"},
    {MacActionKind::Volume, "volume"},
    {MacActionKind::Brightness, "brightness"},
    {MacActionKind::Focus, "focus"},
}};

void take(const nlohmann::json& in, const char* key, std::optional<std::string>& into) {
    if (auto value = text::stringMember(in, key)) into = std::move(value);
}

// Needs a real JSON boolean: 1 or "true" leaves the member as it was.
void take(const nlohmann::json& in, const char* key, std::optional<bool>& into) {
    const auto it = in.find(key);
    if (it != in.end() && it->is_boolean()) into = it->get<bool>();
}

// Any JSON number is accepted, and a fraction is cut toward zero: 49.9 becomes 49. The range check
// comes before the cast because converting a double that int cannot hold is undefined; 1e12
// therefore leaves the member unset.
void take(const nlohmann::json& in, const char* key, std::optional<int>& into) {
    const auto it = in.find(key);
    if (it == in.end() || !it->is_number()) return;
    const double number = it->get<double>();
    if (number >= -1e9 && number <= 1e9) into = static_cast<int>(number);
}

// One member of the record: its JSON name and where it lives. Both directions
// walk this one list, so a new member cannot be written but never read back.
using Member = std::variant<std::optional<std::string> MacAction::*, std::optional<bool> MacAction::*,
                            std::optional<int> MacAction::*>;

constexpr std::array<std::pair<const char*, Member>, 13> kMembers{{
    {"app", &MacAction::app},
    {"app_name", &MacAction::appName},
    {"folder", &MacAction::folder},
    {"text", &MacAction::text},
    {"key", &MacAction::key},
    {"name", &MacAction::name},
    {"query", &MacAction::query},
    {"url", &MacAction::url},
    {"in_current_tab", &MacAction::inCurrentTab},
    {"action", &MacAction::action},
    {"level", &MacAction::level},
    {"direction", &MacAction::direction},
    {"on", &MacAction::on},
}};

}  // namespace

// A value outside the table gives an empty view. The views point at string literals, so callers
// may keep them.
std::string_view kindName(MacActionKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) return name;
    }
    return {};
}

std::optional<MacActionKind> kindFromName(std::string_view name) {
    for (const auto& [k, kindText] : kKindNames) {
        if (kindText == name) return k;
    }
    return std::nullopt;
}

nlohmann::json MacAction::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["kind"] = std::string(kindName(kind));
    // No structured binding: clang 14 (the fuzz build) cannot capture one.
    for (const auto& entry : kMembers) {
        const auto& key = entry.first;
        std::visit(
            [&](auto pointer) {
                // Tests whether the optional holds a value, not the value itself, so `on` = false
                // and `level` = 0 are still written.
                if (const auto& value = this->*pointer) out[key] = *value;
            },
            entry.second);
    }
    return out;
}

std::optional<MacAction> MacAction::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto kindIt = value.find("kind");
    if (kindIt == value.end() || !kindIt->is_string()) return std::nullopt;
    const auto kind = kindFromName(kindIt->get<std::string>());
    if (!kind) return std::nullopt;
    MacAction action;
    action.kind = *kind;
    for (const auto& entry : kMembers) {
        const auto& key = entry.first;
        // The pointer's type picks the `take` overload, so each member is read by the rules for
        // its own type.
        std::visit([&](auto pointer) { take(value, key, action.*pointer); }, entry.second);
    }
    return action;
}

nlohmann::json ParseResult::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["reply"] = reply;
    if (macAction) out["mac_action"] = macAction->toJson();
    // An empty list leaves "steps" out; otherwise the array keeps the order in which the steps are
    // to run.
    if (!steps.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const MacAction& step : steps) list.push_back(step.toJson());
        out["steps"] = std::move(list);
    }
    return out;
}

}  // namespace zivo::mac_actions
