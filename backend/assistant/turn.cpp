#include "turn.h"

#include "app_names.h"
#include "cleaning.h"
#include "phrases.h"
#include "rules.h"
#include "server/preferences.h"

namespace zivo::assistant {
namespace {

Json take(Json& result, const char* key) {
    auto it = result.find(key);
    if (it == result.end()) return nullptr;
    Json value = std::move(*it);
    result.erase(it);
    return value;
}

std::string status_sentence(const TurnServices& services, bool on) {
    const Json status = services.planner_status(on);
    return status.value("status", "");
}

// The answer to "list helpers": the five helpers when they can work, else why not.
std::string describe_helpers(const TurnServices& services, bool on) {
    const Json status = services.planner_status(on);
    if (status.value("ai_active", false))
        return "I have five helpers: a Planner that splits your request into steps, plus Notes, Mac, Web, "
               "Settings. Ask for several things at once.";
    return "My AI helpers are not active. " + status.value("status", std::string());
}

bool planner_ready(const TurnServices& services) { return services.planner_ready && services.planner_ready(); }

}  // namespace

Json local_helpers(const Json& result) {
    if (auto m = result.find("mac_action"); m != result.end() && m->is_object()) {
        const std::string kind = m->value("kind", "");
        if (kind == "web_search" || kind == "open_url" || kind == "browser_shortcut") return Json::array({"Web"});
        return Json::array({"Mac"});
    }
    const std::string action = text_member(result, "action");
    if (action == "created" || action == "search" || action == "read" || action == "tasks")
        return Json::array({"Notes"});
    if (result.contains("app_action") || result.contains("set_preference") || action == "devices" ||
        action == "skills")
        return Json::array({"Settings"});
    if (auto a = result.find("agents"); a != result.end() && a->is_array()) return *a;
    return Json::array();
}

Json assist(server::Database& db, const AssistRequest& request, const TurnServices& services) {
    const SkillSet disabled = [&] {
        auto off = zivo::server::disabledSkills(services.read_preferences());
        return SkillSet(off.begin(), off.end());
    }();
    const bool use_ai = request.smart && request.pending.is_null() && !disabled.count("ai") && planner_ready(services);
    const std::string cleaned = clean(request.text);

    if (services.mail_command && !disabled.count("mail") && request.pending.is_null()) {
        if (auto command = services.mail_command(cleaned, request.mail_context)) {
            Json answer = *command;
            answer["action"] = "mail";
            answer["agents"] = Json::array({"Notes"});
            answer["private_reply"] = false;
            return answer;
        }
    }
    if (use_ai && opens_as_note_or_reminder(cleaned) && services.needs_planner && services.needs_planner(cleaned))
        return services.planner_start(db, request, disabled);

    Json result = handle(db, request.text, request.pending, request.context_app, disabled, false, request.reminders);
    const bool unknown = is_unknown(result);
    result.erase("unknown");
    if (unknown && use_ai) return services.planner_start(db, request, disabled);
    const Json as_produced = result;

    if (unknown || text_member(result, "action") == "skill_off") result["understood"] = false;
    if (request.control) navigate_in_place(result, request.context_app);

    const Json change = take(result, "set_preference");
    if (change.is_object() && !change.empty()) {
        services.store_preferences(change);
        if (change.value("ai_enabled", Json()).is_boolean() && change["ai_enabled"].get<bool>() &&
            !planner_ready(services))
            result["reply"] = status_sentence(services, true);
    }
    if (text_member(result, "action") == "helpers")
        result["reply"] = describe_helpers(services, zivo::server::aiEnabled(services.read_preferences()));

    const std::string action = text_member(result, "action");
    result["private_reply"] = action == "search" || action == "read" || action == "tasks";
    result["agents"] = local_helpers(as_produced);
    return result;
}

}  // namespace zivo::assistant
