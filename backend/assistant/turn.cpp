/*
 * Takes one request through a fixed order of answerers: mail commands, then the planner for notes
 * or reminders that need it, then the local rules, then the planner again for what the rules did
 * not understand. Mail and planner answers return at once, while a local answer is finished here.
 * Finishing stores preference changes, adjusts some replies, and adds the helpers and the privacy
 * flag.
 */
#include "backend/assistant/turn.h"

#include "backend/assistant/action_steps.h"
#include "backend/assistant/app_names.h"
#include "backend/assistant/cleaning.h"
#include "backend/assistant/phrases.h"
#include "backend/assistant/rules.h"
#include "backend/assistant/several_steps.h"
#include "backend/assistant/unmatched_reply.h"
#include "backend/skills/disabled_skills.h"
#include "backend/store/preferences.h"

namespace zivo::assistant {
namespace {

std::string statusSentence(const TurnServices& services, bool on) {
    const Json status = services.plannerStatus(on);
    return status.value("status", "");
}

// The answer to "list helpers": the five helpers when they can work, else why not.
std::string describeHelpers(const TurnServices& services, bool on) {
    const Json status = services.plannerStatus(on);
    if (status.value("ai_active", false))
        return "I have five helpers: a Planner that splits your request into steps, plus Notes, Computer, Web, "
               "Settings. Ask for several things at once.";
    return "My AI helpers are not active. " + status.value("status", std::string());
}

}  // namespace

// The checks run from most to least specific, and the first that fits decides. An answer with a
// mac_action object is credited to that action's helper even if its action is "read"; the answer's
// own "agents" list counts only when nothing above it matched.
Json localHelpers(const LocalAnswer& answer) {
    const Json& members = answer.members;
    if (auto m = members.find("mac_action"); m != members.end() && m->is_object()) {
        return Json::array({macActionHelper(*m)});
    }
    const std::string& action = answer.action;
    if (action == "created" || action == "search" || action == "read" || action == "tasks")
        return Json::array({"Notes"});
    if (members.contains("app_action") || !answer.preferenceChange.empty() || action == "devices" || action == "skills")
        return Json::array({"Settings"});
    if (auto a = members.find("agents"); a != members.end() && a->is_array()) return *a;
    return Json::array();
}

Json assist(store::Database& db, const AssistRequest& request, const TurnServices& services,
            const TextCallback& onText) {
    const skills::OffSet disabled = skills::disabledSkills(services.readPreferences());
    // The null check must stay ahead of ready(), since the planner may be absent.
    const bool useAi = request.smart && request.pending.is_null() && !disabled.contains("ai") && services.planner &&
                       services.planner->ready();
    // The planner's own answers are finished by the planner.
    auto plan = [&] {
        // Wrapped in a lambda so that the planner starts only on the paths that return its answer.
        return services.planner->start(db,
                                       PlannerStart{request.text, request.history, request.contextApp, request.settings,
                                                    request.spoken, disabled, request.control},
                                       onText);
    };
    const std::string cleaned = clean(request.text);
    // While a question is pending, the text is left to the rules, which receive the pending state
    // below.
    if (request.pending.is_null() && !disabled.contains("mail")) {
        if (auto mail = mail::parseCommand(cleaned, request.mailContext)) {
            (*mail)["action"] = "mail";
            (*mail)["agents"] = Json::array({"Notes"});
            (*mail)["private_reply"] = false;
            return *mail;
        }
    }
    // This must come before handle(): an answer the rules understand is not passed on to the
    // planner.
    if (useAi && opensAsNoteOrReminder(cleaned) && needsPlanner(cleaned)) return plan();

    const LocalAnswer answer =
        handle(db, request.text, request.pending, request.contextApp, disabled, false, request.reminders);
    if (!answer.understood && useAi) return plan();

    Json result = answer.toJson();
    // Unlike useAi, this ignores the request and the switches: with a ready planner, a plain
    // command keeps the short reply rather than being told to add a key.
    const bool modelConfigured = services.planner && services.planner->ready();
    if (answer.unmatched && !modelConfigured && answer.reply == kNotUnderstood) {
        result["reply"] = kNotUnderstoodWithoutModel;
    }
    // A "skill_off" answer is marked as not understood only here, after the planner check, so it
    // does not itself send the request to the planner.
    if (!answer.understood || answer.action == "skill_off") result["understood"] = false;
    if (request.control) navigateInPlace(result, request.contextApp);

    const Json& change = answer.preferenceChange;
    if (!change.empty()) {
        // Stored before the replies below are made, so the "helpers" answer reads the new
        // preferences rather than those from the start of the turn.
        services.storePreferences(change);
        // Without a planner, switching the helpers on tells what is still missing.
        if (change.value("ai_enabled", Json()).is_boolean() && change["ai_enabled"].get<bool>())
            result["reply"] = statusSentence(services, true);
    }
    if (answer.action == "helpers")
        result["reply"] = describeHelpers(services, zivo::store::aiEnabled(services.readPreferences()));

    const std::string& action = answer.action;
    result["private_reply"] = action == "search" || action == "read" || action == "tasks";
    result["agents"] = localHelpers(answer);
    return result;
}

}  // namespace zivo::assistant
