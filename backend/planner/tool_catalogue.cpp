#include "backend/planner/tool_catalogue.h"

#include <algorithm>
#include <vector>

#include "backend/mac_actions/tables.h"
#include "backend/planner/tool_values.h"

namespace zivo::planner {
namespace {

using nlohmann::json;

json text() {
    return {{"type", "string"}};
}
json textOrNull() {
    return {{"type", json::array({"string", "null"})}};
}
json integer() {
    return {{"type", "integer"}};
}
json boolean() {
    return {{"type", "boolean"}};
}
json textList() {
    return {{"type", "array"}, {"items", text()}};
}

template <typename List>
json oneOf(const List& values, bool nullable = false) {
    std::vector<std::string> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    json choices(sorted);
    if (!nullable) return {{"type", "string"}, {"enum", choices}};
    choices.push_back(nullptr);
    return {{"type", json::array({"string", "null"})}, {"enum", choices}};
}

json oneOf(std::initializer_list<std::string_view> values, bool nullable = false) {
    return oneOf(std::vector<std::string_view>(values), nullable);
}

// `tool`: one strict function tool. Properties are given in order, so
// `required` lists them as written.
json tool(const char* name, const std::string& description, std::vector<std::pair<const char*, json>> properties) {
    json props = json::object();
    json required = json::array();
    for (auto& [property, schema] : properties) {
        props[property] = std::move(schema);
        required.push_back(property);
    }
    return {{"type", "function"},
            {"name", name},
            {"description", description},
            {"strict", true},
            {"parameters",
             {{"type", "object"}, {"properties", props}, {"required", required}, {"additionalProperties", false}}}};
}

json buildCatalogue() {
    std::vector<std::string_view> browserActions;
    for (const auto& [action, key] : BROWSER_ACTIONS) browserActions.push_back(action);
    const json app = text();
    return json::array({
        tool("notes_search",
             "Notes helper. Find notes whose title or text contains the query; an empty query lists the latest "
             "notes. Returns ids, titles and previews.",
             {{"query", text()}}),
        tool("notes_read", "Notes helper. Read one note in full by its id from notes_search.",
             {{"note_id", integer()}}),
        tool("notes_create", "Notes helper. Save a new note. Use null for title to take the first line of the text.",
             {{"text", text()}, {"title", textOrNull()}}),
        tool("notes_append", "Notes helper. Add text to the end of an existing note.",
             {{"note_id", integer()}, {"text", text()}}),
        tool("mac_open_app",
             "Mac helper. Open or switch to an installed app by name, such as Safari, Photos, System Settings or "
             "Google Chrome.",
             {{"name", app}}),
        tool("mac_open_folder", "Mac helper. Open a standard folder in Finder.",
             {{"folder", oneOf(mac_actions::FOLDERS)}}),
        tool("mac_quit_app", "Mac helper. Ask an app to quit. It may ask the user to save work first.",
             {{"name", app}}),
        tool("mac_minimize_app", "Mac helper. Minimize the front window of an app.", {{"name", app}}),
        tool("mac_type_text", "Mac helper. Type text into the focused text field of an app. Does not press Enter.",
             {{"text", text()}, {"app", app}}),
        tool("mac_press_keys", "Mac helper. Press a keyboard shortcut in an app.",
             {{"keys", oneOf(KEYS)}, {"app", app}}),
        tool("mac_run_shortcut",
             "Mac helper. Run one of the user's Apple Shortcuts by name. The user confirms it on the Mac first.",
             {{"name", text()}}),
        tool("web_open_search", "Web helper. Show a Google search in Safari.", {{"query", text()}}),
        tool("web_open_url", "Web helper. Open an http or https page in Safari.", {{"url", text()}}),
        tool("web_browser_action",
             "Web helper. Control the current browser tab or window. Use null for browser to use the current one.",
             {{"action", oneOf(browserActions)}, {"browser", oneOf(mac_actions::BROWSERS, true)}}),
        tool("settings_change",
             "Settings helper. Change a Zivo setting. speak_replies, voice_wave, hands_free and launch_at_login take "
             "on or off; voice takes female (Jessica) or male (Eric); private_speech can only be turned off by voice.",
             {{"setting", oneOf(SETTINGS)}, {"value", oneOf({"female", "male", "off", "on"})}}),
        tool("devices_set", "Settings helper. Turn a simulated demo device on or off. These are not real hardware.",
             {{"name", text()}, {"on", boolean()}}),
        tool("tasks_add",
             "Notes helper. Add a reminder. due is local time \"YYYY-MM-DDTHH:MM\", or null for the next 9 AM. "
             "repeat is null for once.",
             {{"title", text()}, {"due", textOrNull()}, {"repeat", oneOf(REPEATS, true)}}),
        tool("tasks_list", "Notes helper. List reminders: open, today (due today or overdue), or all including done.",
             {{"scope", oneOf({"all", "open", "today"})}}),
        tool("tasks_complete", "Notes helper. Mark a reminder done by its title from tasks_list.", {{"title", text()}}),
        tool("mac_info", "Mac helper. Check running apps, battery, storage, network, or a status summary of all four.",
             {{"topic", oneOf({"battery", "network", "running_apps", "status", "storage"})}}),
        tool("mac_hide_app", "Mac helper. Hide a running app.", {{"name", app}}),
        tool("mac_volume",
             "Mac helper. Set the volume (level 0-100 for set, otherwise null), turn it up or down, mute, unmute, or "
             "get it.",
             {{"action", oneOf({"down", "get", "mute", "set", "unmute", "up"})},
              {"level", {{"type", json::array({"integer", "null"})}}}}),
        tool("mac_brightness", "Mac helper. Turn screen brightness up or down. Needs Accessibility.",
             {{"direction", oneOf({"down", "up"})}}),
        tool("mac_focus", "Mac helper. Turn Do Not Disturb on or off. Needs two Apple Shortcuts the user creates.",
             {{"on", boolean()}}),
        tool("skills_list", "Settings helper. List the user’s custom skills and which built-in skills are off.", {}),
        tool("skills_create",
             "Settings helper. Create a custom skill: a name, phrases that start it, and 1-10 steps that are "
             "ordinary Zivo commands such as \"open Safari\" or \"set volume to 30\".",
             {{"name", text()}, {"phrases", textList()}, {"steps", textList()}}),
        tool("mail_check", "Notes helper. Check the user's mail now and say how many important emails are new.", {}),
        tool("mail_read",
             "Notes helper. Read the newest important email aloud, or the latest email from a sender (from: a name "
             "or address, null for the newest).",
             {{"sender", textOrNull()}}),
        tool("mail_summary", "Notes helper. Summarise today's mail: counts and the important emails.", {}),
        tool("mail_mark_read",
             "Notes helper. Mark an email as read: the one just read (sender null) or the latest from a sender.",
             {{"sender", textOrNull()}}),
        tool("mail_open",
             "Notes helper. Open an email in its mail app or website: the one just read (sender null) or the latest "
             "from a sender.",
             {{"sender", textOrNull()}}),
        tool("mail_draft_reply",
             "Notes helper. Draft a reply to an email (sender null for the one just read). Only shows the draft: the "
             "user must confirm before it is sent.",
             {{"sender", textOrNull()}, {"text", text()}}),
        {{"type", "web_search"}, {"search_context_size", "low"}},
    });
}

}  // namespace

const nlohmann::json& toolCatalogue() {
    static const json catalogue = buildCatalogue();
    return catalogue;
}

std::string skillOfTool(const nlohmann::json& tool) {
    if (tool.value("type", "") == "web_search") return "web";
    return skills::toolSkill(tool.value("name", ""));
}

nlohmann::json offeredTools(const skills::OffSet& disabled, Effort effort) {
    json offered = json::array();
    for (const auto& tool : toolCatalogue()) {
        if (disabled.contains(skillOfTool(tool))) continue;
        if (effort == Effort::minimal && tool.value("type", "") == "web_search") continue;
        offered.push_back(tool);
    }
    return offered;
}

std::string helperFor(std::string_view toolName) {
    if (toolName.starts_with("notes_") || toolName.starts_with("tasks_") || toolName.starts_with("mail_"))
        return "Notes";
    if (toolName.starts_with("mac_")) return "Mac";
    if (toolName.starts_with("web_")) return "Web";
    return "Settings";
}

}  // namespace zivo::planner
