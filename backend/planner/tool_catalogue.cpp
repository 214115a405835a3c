/*
 * Builds the list of tools offered to the model and answers which skill and which helper a tool
 * belongs to. toolCatalogue joins the client tools declared here with the server tools, arranges
 * them in the caller's order and throws when the two do not match one to one. offeredTools then
 * copies from that catalogue what the disabled skills and the effort allow, asking skillOfTool
 * about each entry. helperFor stands apart and works from the name alone. Nothing here keeps state
 * between calls.
 */
#include "backend/planner/tool_catalogue.h"

#include <algorithm>
#include <stdexcept>

#include "backend/mac_actions/tables.h"
#include "backend/planner/tool_values.h"
#include "backend/shell/tool_schema.h"

namespace zivo::planner {
namespace {

using nlohmann::json;
using shell::booleanSchema;
using shell::choiceSchema;
using shell::functionTool;
using shell::nullableTextSchema;
using shell::textSchema;

// The tools whose calls become steps for the client.
json clientTools() {
    // Takes the action names and leaves out the key phrases, so the model chooses "new_tab" and
    // never sees "command t" in this schema. The views point at string literals and stay valid.
    std::vector<std::string_view> browserActions;
    for (const auto& [action, key] : BROWSER_ACTIONS) browserActions.push_back(action);
    const json app = textSchema();
    // The sequence in this list has no effect on the result, since toolCatalogue rearranges it. A
    // tool added here also needs its name in the caller's order, or toolCatalogue throws. The
    // prefix of the name matters too: helperFor derives the helper from it, so a tool named
    // outside the known prefixes is reported under "Settings".
    return json::array({
        functionTool("mac_open_app",
                     "Computer helper. Open or switch to an installed app by name, such as Firefox, Files, Settings or "
                     "Chromium.",
                     {{"name", app}}),
        functionTool("mac_open_folder", "Computer helper. Open a standard folder in the file manager.",
                     {{"folder", choiceSchema(mac_actions::FOLDERS)}}),
        functionTool("mac_quit_app", "Computer helper. Ask an app to quit. It may ask the user to save work first.",
                     {{"name", app}}),
        functionTool("mac_minimize_app", "Computer helper. Minimize the front window of an app.", {{"name", app}}),
        functionTool("mac_type_text",
                     "Computer helper. Type text into the focused text field of an app. Does not press Enter.",
                     {{"text", textSchema()}, {"app", app}}),
        functionTool("mac_press_keys", "Computer helper. Press a keyboard shortcut in an app.",
                     {{"keys", choiceSchema(KEYS)}, {"app", app}}),
        functionTool(
            "mac_run_shortcut",
            "Computer helper. Run one of the user's own workflows by name. The user confirms it on the computer "
            "first.",
            {{"name", textSchema()}}),
        functionTool("web_open_search", "Web helper. Show a Google search in the browser.", {{"query", textSchema()}}),
        functionTool("web_open_url", "Web helper. Open an http or https page in the browser.", {{"url", textSchema()}}),
        functionTool(
            "web_browser_action",
            "Web helper. Control the current browser tab or window. Use null for browser to use the current one.",
            {{"action", choiceSchema(browserActions)}, {"browser", choiceSchema(mac_actions::BROWSERS, true)}}),
        functionTool(
            "settings_change",
            "Settings helper. Change a Zivo setting. speak_replies, voice_wave, hands_free and launch_at_login take "
            "on or off; voice takes female (Jessica) or male (Eric); private_speech can only be turned off by voice.",
            {{"setting", choiceSchema(SETTINGS)}, {"value", choiceSchema({"female", "male", "off", "on"})}}),
        functionTool("tasks_add",
                     "Notes helper. Add a reminder. due is local time \"YYYY-MM-DDTHH:MM\", or null for the next 9 AM. "
                     "repeat is null for once.",
                     {{"title", textSchema()}, {"due", nullableTextSchema()}, {"repeat", choiceSchema(REPEATS, true)}}),
        functionTool("tasks_list",
                     "Notes helper. List reminders: open, today (due today or overdue), or all including done.",
                     {{"scope", choiceSchema({"all", "open", "today"})}}),
        functionTool("tasks_complete", "Notes helper. Mark a reminder done by its title from tasks_list.",
                     {{"title", textSchema()}}),
        functionTool("mac_info",
                     "Computer helper. Check running apps, battery, storage, network, or a status summary of all four.",
                     {{"topic", choiceSchema({"battery", "network", "running_apps", "status", "storage"})}}),
        functionTool("mac_hide_app", "Computer helper. Hide a running app.", {{"name", app}}),
        functionTool("mac_volume",
                     "Computer helper. Set the volume (level 0-100 for set, otherwise null), turn it up or down, mute, "
                     "unmute, or get it.",
                     {{"action", choiceSchema({"down", "get", "mute", "set", "unmute", "up"})},
                      {"level", {{"type", json::array({"integer", "null"})}}}}),
        functionTool("mac_brightness", "Computer helper. Turn screen brightness up or down. Needs Keyboard control.",
                     {{"direction", choiceSchema({"down", "up"})}}),
        functionTool("mac_focus",
                     "Computer helper. Turn Do Not Disturb on or off. Needs two workflows the user creates.",
                     {{"on", booleanSchema()}}),
        functionTool("mail_check", "Notes helper. Check the user's mail now and say how many important emails are new.",
                     {}),
        functionTool(
            "mail_read",
            "Notes helper. Read the newest important email aloud, or the latest email from a sender (from: a name "
            "or address, null for the newest).",
            {{"sender", nullableTextSchema()}}),
        functionTool("mail_summary", "Notes helper. Summarise today's mail: counts and the important emails.", {}),
        functionTool(
            "mail_mark_read",
            "Notes helper. Mark an email as read: the one just read (sender null) or the latest from a sender.",
            {{"sender", nullableTextSchema()}}),
        functionTool(
            "mail_open",
            "Notes helper. Open an email in its mail app or website: the one just read (sender null) or the latest "
            "from a sender.",
            {{"sender", nullableTextSchema()}}),
        functionTool(
            "mail_draft_reply",
            "Notes helper. Draft a reply to an email (sender null for the one just read). Only shows the draft: the "
            "user must confirm before it is sent.",
            {{"sender", nullableTextSchema()}, {"text", textSchema()}}),
    });
}

// Returns a pointer into the given array, or null when no tool has the name. The pointer holds
// until that array changes. Each element must have a "name", because the const operator[] of
// nlohmann::json may not be used with a missing key. With duplicate names the first one wins.
const json* named(const json& tools, const std::string& name) {
    const auto found = std::find_if(tools.begin(), tools.end(), [&](const json& tool) { return tool["name"] == name; });
    return found == tools.end() ? nullptr : &*found;
}

}  // namespace

// Three checks together make the order and the declared tools match exactly: each ordered name is
// declared and appears once, each declared name is ordered, and the two counts are equal.
nlohmann::json toolCatalogue(const shell::ServerTools& serverTools, const std::vector<std::string>& order) {
    json declared = clientTools();
    for (const auto& serverTool : serverTools.all()) declared.push_back(serverTool.schema);
    json catalogue = json::array();
    for (const auto& name : order) {
        if (named(catalogue, name)) throw std::invalid_argument("the tool " + name + " is ordered twice");
        // Points into `declared`, which no longer changes, so growing `catalogue` below cannot
        // invalidate it.
        const json* tool = named(declared, name);
        if (!tool) throw std::invalid_argument("no module offers the tool " + name);
        catalogue.push_back(*tool);
    }
    for (const auto& tool : declared) {
        const std::string name = tool["name"];
        if (!named(catalogue, name)) throw std::invalid_argument("the tool " + name + " has no place in the order");
    }
    // The loops above look up by name and cannot see two declarations that share one. With the
    // order a, b and the declarations a, b, b both loops pass, but 2 entries stand against 3.
    if (catalogue.size() != declared.size()) throw std::invalid_argument("a tool is offered twice");
    // Has to come after the last call of named, because this entry has a type but no "name", and
    // after the size check, which would otherwise count one entry too many.
    catalogue.push_back({{"type", "web_search"}, {"search_context_size", "low"}});
    return catalogue;
}

// The hosted search is recognised by its type, as it has no name to look up. value() supplies an
// empty string for a missing key, where a plain const lookup would not be allowed.
std::string skillOfTool(const nlohmann::json& tool) {
    if (tool.value("type", "") == "web_search") return "web";
    return skills::toolSkill(tool.value("name", ""));
}

// Copies the entries that pass and keeps their order; the catalogue itself stays unchanged, so it
// can be filtered anew for another request.
nlohmann::json offeredTools(const nlohmann::json& catalogue, const skills::OffSet& disabled, Effort effort) {
    json offered = json::array();
    for (const auto& tool : catalogue) {
        // Switching off "web" removes the hosted search here at any effort, since skillOfTool puts
        // it in that skill.
        if (disabled.contains(skillOfTool(tool))) continue;
        // Tests the type, so function tools such as "web_open_url" remain at minimal effort.
        if (effort == Effort::minimal && tool.value("type", "") == "web_search") continue;
        offered.push_back(tool);
    }
    return offered;
}
// Decides by prefix, underscore included: "mail_check" gives "Notes" and "mac_volume" gives
// "Computer". A name with no known prefix is not rejected but falls through to "Settings", which
// is also how "settings_change" gets its answer.
std::string helperFor(std::string_view toolName) {
    if (toolName.starts_with("notes_") || toolName.starts_with("tasks_") || toolName.starts_with("mail_"))
        return "Notes";
    if (toolName.starts_with("mac_")) return "Computer";
    if (toolName.starts_with("web_")) return "Web";
    return "Settings";
}

}  // namespace zivo::planner
