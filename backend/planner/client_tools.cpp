/*
 * Turns a model's tool call into a JSON record that tells the app what to do; nothing is carried
 * out here. clientAction() picks the branch by tool name, checks the arguments against fixed
 * lists, lengths and ranges, and wraps the result through mac() or app(). A value outside those
 * rules ends in a ToolError whose text says what was wrong, so no partial record is returned. The
 * functions keep no state between calls; the app in front matters just for browser actions.
 */
#include "backend/planner/client_tools.h"

#include <algorithm>

#include "backend/mac_actions/app_resolution.h"
#include "backend/mac_actions/tables.h"
#include "backend/mac_actions/web_address.h"
#include "backend/planner/tool_values.h"
#include "backend/shell/failures.h"
#include "backend/shell/tool_arguments.h"
#include "backend/tasks/valid_due.h"

namespace zivo::planner {
namespace {

using nlohmann::json;
using shell::appInput;
using shell::argument;
using shell::textInput;
using shell::ToolError;

// Takes the raw JSON value so callers can pass an unchecked argument: anything but a string, null
// included, counts as not listed, and get_ref() is not reached with a wrong type, where it would
// throw. The comparison is exact and case-sensitive.
template <typename List>
bool listed(const List& list, const json& value) {
    if (!value.is_string()) return false;
    const auto& given = value.get_ref<const std::string&>();
    return std::find(list.begin(), list.end(), given) != list.end();
}

// One of two envelopes: the outer key, here mac_action and in app() app_action, tells the two
// families of records apart.
json mac(json action) {
    return {{"mac_action", std::move(action)}};
}

json app(json action) {
    return {{"app_action", std::move(action)}};
}

// Used where the name must belong to an installed app. The resolved app's fields are merged into
// the record beside kind; update() overwrites equal keys, so toJson() must not carry a kind of its
// own.
json resolvedApp(const char* kind, const json& args) {
    const auto resolved = mac_actions::resolveApp(appInput(args, "name"));
    if (!resolved) throw ToolError("No installed app has that name. Use a name from <installed_apps>.");
    json action{{"kind", kind}};
    action.update(resolved->toJson());
    return mac(std::move(action));
}

json openUrl(const json& args) {
    std::string url = textInput(args, "url", mac_actions::kMaxUrlLength);
    if (url.find("://") == std::string::npos) url = "https://" + url;
    if (!mac_actions::acceptedHost(url)) throw ToolError("Only normal http or https web addresses can be opened.");
    return mac({{"kind", "open_url"}, {"url", url}});
}

json browserAction(const json& args, const assistant::ContextApp& contextApp) {
    const json& action = argument(args, "action");
    // Each entry pairs an action name with the key to press. Wrapping the name in a one-element
    // array reuses listed(), so an action that is not a string matches nothing instead of
    // throwing.
    const auto row = std::find_if(BROWSER_ACTIONS.begin(), BROWSER_ACTIONS.end(),
                                  [&](const auto& entry) { return listed(std::array{entry.first}, action); });
    if (row == BROWSER_ACTIONS.end()) throw ToolError("Unsupported browser action.");
    const json& given = argument(args, "browser");
    std::string browser(mac_actions::DEFAULT_BROWSER);
    // The browser is chosen in three steps: the one the call names, else the context app if it is
    // a known browser, else the default. A named but unknown browser is an error and does not fall
    // back.
    if (!given.is_null()) {
        if (!listed(mac_actions::BROWSERS, given)) throw ToolError("Use one of the listed browsers, such as Firefox.");
        browser = given.get<std::string>();
    } else if (contextApp && mac_actions::contains(mac_actions::BROWSERS, *contextApp)) {
        browser = *contextApp;
    }
    return mac({{"kind", "browser_shortcut"}, {"key", row->second}, {"app_name", browser}});
}

// Maps the tool's topic to the record's kind. The two agree except for "status", which becomes
// "mac_status".
json macInfo(const json& args) {
    static const std::array<std::pair<std::string_view, std::string_view>, 5> kTopics{{
        {"battery", "battery"},
        {"network", "network"},
        {"running_apps", "running_apps"},
        {"storage", "storage"},
        {"status", "mac_status"},
    }};
    const json& topic = argument(args, "topic");
    for (const auto& [name, kind] : kTopics) {
        if (listed(std::array{name}, topic)) return mac({{"kind", kind}});
    }
    throw ToolError("Unsupported topic.");
}

json volume(const json& args) {
    const json& action = argument(args, "action");
    if (!listed(std::array<std::string_view, 6>{"down", "get", "mute", "set", "unmute", "up"}, action))
        throw ToolError("Unsupported volume action.");
    json record{{"kind", "volume"}, {"action", action}};
    // level is read for "set" alone, so "mute" or "up" succeeds whatever level holds, and the
    // record then has no level.
    if (action == "set") {
        const json& level = argument(args, "level");
        // The type test must come first: get() on a string would throw a JSON error rather than a
        // ToolError. Both ends count, so 0 and 100 pass while 101 and 50.5 do not.
        if (!level.is_number_integer() || level.get<std::int64_t>() < 0 || level.get<std::int64_t>() > 100)
            throw ToolError("level must be 0 to 100 for set.");
        record["level"] = level;
    }
    return mac(std::move(record));
}

json addReminder(const json& args) {
    const std::string title = textInput(args, "title", 200);
    json due;
    try {
        // validDue() yields either a normalised date or nothing; nothing is stored as an explicit
        // null, so the record carries a due key in both cases. Its Refusal is turned into a
        // ToolError with the same message.
        const auto normalised = tasks::validDue(argument(args, "due"));
        due = normalised ? json(*normalised) : json(nullptr);
    } catch (const shell::Refusal& refusal) {
        throw ToolError(refusal.what());
    }
    const json& repeat = argument(args, "repeat");
    // Null means no repetition and is passed on as null; other values must be in REPEATS.
    if (!repeat.is_null() && !listed(REPEATS, repeat)) throw ToolError("Unsupported repeat.");
    return app(
        {{"kind", "reminder"}, {"op", "add"}, {"text", title}, {"title", title}, {"due", due}, {"repeat", repeat}});
}

json mail(const char* op, const json& args, bool withText) {
    json record{{"kind", "mail"}, {"op", op}};
    // An empty sender leaves query out of the record altogether, so the app can tell "no filter"
    // from a filter.
    if (const std::string sender = textInput(args, "sender", 200, false); !sender.empty()) record["query"] = sender;
    // Only the draft call asks for text; the other mail calls ignore such an argument.
    if (withText) record["text"] = textInput(args, "text", 4000);
    return app(std::move(record));
}

json settingChange(const json& args) {
    const json& setting = argument(args, "setting");
    const json& value = argument(args, "value");
    // The setting decides which values count: voice takes female or male, other listed settings
    // take on or off. So voice with "on" fails, as does an unlisted setting with a valid value.
    const bool isVoice = setting == "voice";
    const bool allowed =
        listed(SETTINGS, setting) && (isVoice ? listed(std::array<std::string_view, 2>{"female", "male"}, value)
                                              : listed(std::array<std::string_view, 2>{"on", "off"}, value));
    if (!allowed) throw ToolError("Unsupported setting or value.");
    // One direction only: the model may turn private speech off, but turning it on is left to the
    // user.
    if (setting == "private_speech" && value == "on")
        throw ToolError("For privacy, the user must turn on private speech in Zivo’s voice settings.");
    return app({{"kind", "setting"}, {"name", setting}, {"value", value}});
}

}  // namespace

// mail_mark_read and mail_open are absent because they act on mail without being counted as
// reading it. A new tool whose result carries such text must be added here by hand, as
// clientAction() does not consult this list.
bool readsPrivateText(std::string_view name) {
    return name == "tasks_list" || name == "mail_read" || name == "mail_summary" || name == "mail_check" ||
           name == "mail_draft_reply";
}

// The names are compared one by one, and a new tool needs its own branch before the final throw.
// Opening and hiding go through resolvedApp(), whereas quitting and minimising pass on the name
// that appInput() returns without looking up an installed app.
json clientAction(std::string_view name, const json& args, const assistant::ContextApp& contextApp) {
    if (name == "mac_open_app") return resolvedApp("open_app", args);
    if (name == "mac_hide_app") return resolvedApp("hide_app", args);
    if (name == "mac_quit_app") return mac({{"kind", "quit_app"}, {"app_name", appInput(args, "name")}});
    if (name == "mac_minimize_app") return mac({{"kind", "minimize_app"}, {"app_name", appInput(args, "name")}});
    if (name == "mac_open_folder") {
        // The argument is checked and then forwarded as the same JSON value, so the record holds
        // exactly the listed spelling.
        if (!listed(mac_actions::FOLDERS, argument(args, "folder"))) throw ToolError("Unsupported folder.");
        return mac({{"kind", "open_folder"}, {"folder", argument(args, "folder")}});
    }
    if (name == "mac_type_text") {
        const std::string typed = textInput(args, "text", 2000);
        return mac({{"kind", "type_text"}, {"text", typed}, {"app_name", appInput(args, "app")}});
    }
    if (name == "mac_press_keys") {
        if (!listed(KEYS, argument(args, "keys"))) throw ToolError("Unsupported keyboard shortcut.");
        return mac({{"kind", "shortcut"}, {"key", argument(args, "keys")}, {"app_name", appInput(args, "app")}});
    }
    if (name == "mac_run_shortcut") return mac({{"kind", "run_workflow"}, {"name", textInput(args, "name", 100)}});
    if (name == "web_open_search") return mac({{"kind", "web_search"}, {"query", textInput(args, "query", 500)}});
    if (name == "web_open_url") return openUrl(args);
    if (name == "web_browser_action") return browserAction(args, contextApp);
    if (name == "mac_info") return macInfo(args);
    if (name == "mac_volume") return volume(args);
    if (name == "mac_brightness") {
        if (!listed(std::array<std::string_view, 2>{"down", "up"}, argument(args, "direction")))
            throw ToolError("direction must be up or down.");
        return mac({{"kind", "brightness"}, {"direction", argument(args, "direction")}});
    }
    if (name == "mac_focus") {
        // Strings such as "true" and the number 1 are refused, which keeps on a real boolean in
        // the record.
        if (!argument(args, "on").is_boolean()) throw ToolError("on must be true or false.");
        return mac({{"kind", "focus"}, {"on", argument(args, "on")}});
    }
    if (name == "tasks_add") return addReminder(args);
    if (name == "tasks_list") {
        if (!listed(std::array<std::string_view, 3>{"all", "open", "today"}, argument(args, "scope")))
            throw ToolError("Unsupported scope.");
        return app({{"kind", "reminder"}, {"op", "list"}, {"scope", argument(args, "scope")}});
    }
    if (name == "tasks_complete")
        return app({{"kind", "reminder"}, {"op", "done"}, {"title", textInput(args, "title", 200)}});
    if (name == "mail_check") return mail("check", args, false);
    if (name == "mail_read") return mail("read", args, false);
    if (name == "mail_summary") return mail("summary", args, false);
    if (name == "mail_mark_read") return mail("mark_read", args, false);
    if (name == "mail_open") return mail("open", args, false);
    if (name == "mail_draft_reply") return mail("draft", args, true);
    if (name == "settings_change") return settingChange(args);
    throw ToolError("Unknown tool.");
}

}  // namespace zivo::planner
