/*
 * Works out, from the JSON of a computer action and its outcome, which app the user is now in,
 * what short reply to give, and whether the action only reports something. Fields are read through
 * textField, so a missing or non-string field becomes empty text instead of an exception. The
 * functions do not call each other and keep nothing between calls; the caller passes in the
 * current app and stores the result.
 */
#include "app/assistant/mac_action_rules.h"

#include <QHash>

namespace zivo::assistant {
namespace {

QString textField(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? json::toQString(*it) : QString();
}

// Tells a string that is present but empty from one that is missing; textField returns empty text
// for both.
bool isString(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto it = map.find(key);
    return it != map.end() && it->is_string();
}

}  // namespace

std::optional<QString> appContextAfterAction(const std::optional<QString>& current, const Json& action,
                                             const Json& outcome) {
    // Only the JSON boolean true counts as success, so a missing flag or the text "true" leaves
    // the context as it was. The object check comes first because value() throws on other types.
    if (!outcome.is_object() || outcome.value("success", Json()) != Json(true)) return current;
    const QString kind = textField(action, "kind");
    if (kind == u"web_search" || kind == u"open_url") {
        const QString used = textField(outcome, "app").trimmed();
        if (!used.isEmpty()) return used;
        static const QStringList browsers = {"Google Chrome", "Brave Browser", "Microsoft Edge", "Firefox", "Arc"};
        const QString named = textField(action, "app_name");
        // The match is exact, so a name outside the list ends in no app at all, not in the
        // previous one.
        if (browsers.contains(named)) return named;
        return std::nullopt;
    }
    if (kind == u"quit_app") return std::nullopt;
    if (kind == u"open_folder") return QStringLiteral("the file manager");
    if (kind == u"open_app" || kind == u"browser_shortcut" || kind == u"shortcut" || kind == u"type_text") {
        // A string app_name wins even when it is empty; the table below is used only when the
        // field is missing or not a string.
        if (isString(action, "app_name")) return textField(action, "app_name");
        static const QHash<QString, QString> names = {
            {"safari", "Firefox"},       {"photos", "Photos"},
            {"settings", "Settings"},    {"finder", "the file manager"},
            {"notes", "Notes"},          {"calculator", "Calculator"},
            {"textedit", "Text Editor"}, {"calendar", "Calendar"},
            {"reminders", "Reminders"},  {"music", "Music"},
        };
        // Keys match exactly in lower case: "notes" gives "Notes", while an unlisted or missing
        // app clears the context.
        const auto it = names.find(textField(action, "app"));
        if (it == names.end()) return std::nullopt;
        return *it;
    }
    return current;
}

QString conciseMacReply(const Json& action, const Json& outcome) {
    const QString message = textField(outcome, "message");
    const bool success = outcome.is_object() && outcome.value("success", Json()) == Json(true);
    if (!success) return message;
    const QString kind = textField(action, "kind");
    if (kind == u"shortcut" || kind == u"browser_shortcut") return QStringLiteral("Done.");
    if (kind == u"type_text") return QStringLiteral("Typed.");
    if (kind == u"open_folder") return QStringLiteral("Folder open.");
    QString reply = message;
    const qsizetype at = reply.indexOf(QStringLiteral("Of course. "));
    // 11 is the length of "Of course. " with its trailing space, so "Of course. Notes is open."
    // becomes "Notes is open."
    if (at >= 0) reply.remove(at, 11);
    return reply;
}

bool isInfoAction(const Json& action) {
    const QString kind = textField(action, "kind");
    if (kind == u"battery" || kind == u"storage" || kind == u"network" || kind == u"running_apps" ||
        kind == u"mac_status") {
        return true;
    }
    // Volume is the one kind that can either read or change something, so its action field
    // decides.
    return kind == u"volume" && textField(action, "action") == u"get";
}

}  // namespace zivo::assistant
