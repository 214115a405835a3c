/*
 * Turns a spoken request into a JSON reply, trying add, then list, then done; the first kind that
 * matches decides. A complete command becomes an app_action record for the app to carry out, an
 * unclear one becomes a plain question or notice, and text that fits none gives nullopt.
 */
#include "backend/tasks/reminder_commands.h"

#include "backend/tasks/find.h"
#include "backend/tasks/parse_due.h"
#include "backend/tasks/phrases.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::tasks {
namespace {

// Counted in characters, not bytes.
constexpr size_t kMaxTitle = 200;

nlohmann::json tasksReply(std::string_view reply) {
    return {{"reply", std::string(reply)}, {"action", "tasks"}};
}

}  // namespace

nlohmann::json reminderAction(std::string_view op, std::string_view reply, const nlohmann::json& members) {
    nlohmann::json action = {{"kind", "reminder"}, {"op", std::string(op)}};
    // Written last, so a member named kind or op would replace the value set above.
    for (const auto& [key, value] : members.items()) action[key] = value;
    return {{"reply", std::string(reply)}, {"action", "tasks"}, {"app_action", action}};
}

std::optional<nlohmann::json> handle(std::string_view text, const std::optional<std::vector<std::string>>& reminders,
                                     LocalTime now) {
    if (const auto said = addText(text)) {
        const ParsedDue parsed = parseDue(*said, now);
        // parseDue cuts the time words, so "remind me to tomorrow" leaves no title.
        if (parsed.title.empty()) return tasksReply("What should the reminder say?");
        // due is null, not left out, when the text names no time.
        return reminderAction("add", "Adding that reminder…",
                              {{"text", std::string(text::strip(text))},
                               {"title", text::cut(parsed.title, kMaxTitle)},
                               {"due", parsed.due ? nlohmann::json(formatDue(*parsed.due)) : nlohmann::json()},
                               {"repeat", nullptr}});
    }

    // isList ignores case by itself; the lower-case copy is for the search for "today".
    const std::string lower = text::lower(text);
    if (isList(lower)) {
        const bool today = lower.find("today") != std::string::npos;
        return reminderAction("list", "Checking your reminders…", {{"scope", today ? "today" : "open"}});
    }

    const auto said = doneName(text);
    if (!said) return std::nullopt;
    const std::string name = stripName(*said);
    if (!reminders) return reminderAction("done", "Ticking it off…", {{"title", name}});
    const auto titles = find(name, *reminders);
    if (titles.empty()) {
        // An empty list gives no answer, so the caller can try other rules; a list without a match
        // gets the notice below.
        if (reminders->empty()) return std::nullopt;
        return tasksReply("I couldn’t find that reminder on your list.");
    }
    if (titles.size() > 1) {
        std::string which = "Which one: ";
        // Names at most three titles, however many match.
        for (size_t i = 0; i < titles.size() && i < 3; ++i) {
            if (i > 0) which += " or ";
            which += titles[i];
        }
        return tasksReply(which + "?");
    }
    return reminderAction("done", "Ticking it off…", {{"title", titles.front()}});
}

std::optional<nlohmann::json> handle(std::string_view text, const std::optional<std::vector<std::string>>& reminders) {
    return handle(text, reminders, localNow());
}

}  // namespace zivo::tasks
