#include "rules.h"

#include "action_steps.h"
#include "app_names.h"
#include "cleaning.h"
#include "demo_devices.h"
#include "full_help.h"
#include "mac_actions/command_parser.h"
#include "notes.h"
#include "phrases.h"
#include "setting_phrases.h"
#include "skills/builtin_skills.h"
#include "splitting.h"
#include "text/case_mapping.h"
#include "text/regex.h"
#include "text/string_ops.h"

namespace zivo::assistant {
namespace {

constexpr const char* kListening = "Hi, I’m listening.";

bool switched_off(const SkillSet& disabled, const char* id) { return disabled.count(id) > 0; }

// "write down buy milk" is a note, not typing; "write down 42 in Numbers" is typing.
bool is_spoken_note(const std::string& text) {
    static const text::Regex opening(R"(^(?:write\s+a\s+note|jot\s+a\s+note|write\s+down|jot\s+down)\b)",
        kRuleFlags);
    static const text::Regex into_app(R"(\b(?:in|into)\s+\S+$)", kRuleFlags);
    return opening.matchAtStart(text) && !into_app.search(text);
}

// The parser's record in the JSON form the rules answer with.
std::optional<Json> parsedMacCommand(std::string_view text, const ContextApp& context) {
    auto parsed = mac_actions::parse(text, context);
    if (!parsed) return std::nullopt;
    return parsed->toJson();
}

bool gives_action(const Json& r) {
    return r.contains("mac_action") || r.contains("steps") || r.contains("app_action");
}

// The switched-off reply of the first Mac action whose skill is off.
std::optional<Json> first_switched_off(const Json& parsed, const SkillSet& disabled) {
    for (const auto& single : actions_of(parsed)) {
        const auto& m = single["mac_action"];
        if (!m.is_object()) continue;
        const std::string skill = skills::kindSkill(m.value("kind", ""));
        if (!skill.empty() && disabled.count(skill)) return off_reply(skill);
    }
    return std::nullopt;
}

void merge_preferences(Json& into, const Json& result) {
    if (auto p = result.find("set_preference"); p != result.end() && p->is_object())
        for (auto it = p->begin(); it != p->end(); ++it) into[it.key()] = it.value();
}

Json with_preferences(Json answer, const Json& prefs) {
    if (!prefs.empty()) answer["set_preference"] = prefs;
    return answer;
}

Json answer_of_steps(const Json& parsed) {
    Json steps = numbered(actions_of(parsed));
    Json agents = helper_names(steps);
    return Json{{"reply", "Done."}, {"actions", std::move(steps)}, {"agents", std::move(agents)}};
}

Json mac_command(const Json& parsed_in, bool in_skill) {
    Json r = *resolve_names(parsed_in);
    if (!gives_action(r)) r["unknown"] = true;
    if (r.contains("steps") && !in_skill) return answer_of_steps(r);
    return r;
}

}  // namespace

Json handle(server::Database& db, std::string_view input, const Json& pending, const ContextApp& context,
            const SkillSet& disabled, bool in_skill, const Reminders& reminders) {
    const std::string raw = text::lower(text::stripRightSpacesAnd(strip_wake(input), "?.!"));
    const std::string text = clean(input);
    const std::string low = text::lower(text::stripRightSpacesAnd(text, "?.!"));

    if (is_cancel(low)) return Json{{"reply", "Okay, cancelled."}, {"pending", nullptr}};
    if (pending.is_string() && pending.get<std::string>() == "note_content") {
        if (text.empty()) return Json{{"reply", "What should it say?"}, {"pending", "note_content"}};
        return save_note(db, text);
    }
    if (auto s = parse_setting(low)) return *s;
    if (is_help_request(text::collapseSpaces(low))) return Json{{"reply", full_help()}, {"action", "help"}};
    if (auto s = skills_command(db, low, disabled)) return *s;
    if (is_greeting(raw)) return reply(kListening);

    if (!in_skill) {
        if (auto skill = started_skill(db, low)) {
            if (skill->enabled) return run_skill(db, *skill, disabled, context);
            return Json{{"reply", "Your " + skill->name + " skill is off. Say “turn on the " + skill->name +
                                      " skill” to use it."},
                        {"action", "skill_off"}};
        }
        const auto parts = split_steps(text);
        if (parts.size() > 1 && !is_open_and_search(text)) {
            if (auto r = run_steps(db, parts, context, disabled)) return *r;
            const auto whole = resolve_names(parsedMacCommand(text, context));
            const bool acts = whole && (whole->contains("mac_action") || whole->contains("steps"));
            if (!opens_with_typing_verb(text) && !acts)
                return unknown_reply("I couldn’t do all of that. Try one command at a time.");
        }
    }

    if (reminder_add(text) || reminder_list(low) || reminder_done(text::stripRightSpacesAnd(text, "?.!"))) {
        if (switched_off(disabled, "tasks")) return off_reply("tasks");
        if (auto r = reminder_command(text, reminders)) return *r;
    }

    if (!is_spoken_note(text)) {
        if (auto parsed = parsedMacCommand(text, context)) {
            if (auto off = first_switched_off(*parsed, disabled)) return *off;
            return mac_command(*parsed, in_skill);
        }
    }

    if (low.empty() || is_greeting(low)) return reply(kListening);
    if (is_thanks(low)) return reply("You’re welcome! Happy to help.");

    if (auto content = note_content(text)) {
        if (switched_off(disabled, "notes")) return off_reply("notes");
        if (content->empty()) return Json{{"reply", "What should it say?"}, {"pending", "note_content"}};
        return save_note(db, *content);
    }
    if (is_note_list(low)) {
        if (switched_off(disabled, "notes")) return off_reply("notes");
        return list_notes(db);
    }
    // "show devices" is a device status phrase; it would otherwise end here as a
    // fruitless notes search and never reach the device status below.
    if (!switched_off(disabled, "notes") && !is_device_status(low)) {
        if (auto r = search_notes(db, text, low)) return *r;
        if (auto r = read_note(db, text, low)) return *r;
    }
    if (auto s = device_switch(text)) return switch_devices(db, *s, switched_off(disabled, "devices"));
    if (is_device_status(low)) return device_status(db);
    if (low.rfind("delete ", 0) == 0 || low.rfind("remove ", 0) == 0)
        return reply("To delete a note, open it and use the delete button. I won’t delete notes by voice.");
    return unknown_reply("Sorry, which app?");
}

std::optional<Json> run_steps(server::Database& db, const std::vector<std::string>& parts, const ContextApp& context,
                              const SkillSet& disabled) {
    std::vector<ContextApp> contexts;
    ContextApp app = context;
    for (const auto& part : parts) {
        if (step_problem(part, app, disabled, &db)) return std::nullopt;
        contexts.push_back(app);
        if (auto parsed = resolve_names(parsedMacCommand(clean(part), app))) app = context_after(actions_of(*parsed), app);
    }
    Json prefs = Json::object();
    std::vector<Json> singles;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Json r = handle(db, parts[i], nullptr, contexts[i], disabled, true);
        if (stops_a_run(r))
            return with_preferences(
                reply("Stopped at step " + std::to_string(i + 1) + ": " + text_member(r, "reply")), prefs);
        merge_preferences(prefs, r);
        for (auto& s : actions_of(r)) singles.push_back(std::move(s));
    }
    Json steps = numbered(singles);
    Json agents = steps.empty() ? Json::array({"Settings"}) : helper_names(steps);
    return with_preferences(Json{{"reply", "Done."}, {"actions", std::move(steps)}, {"agents", std::move(agents)}},
                            prefs);
}

Json run_skill(server::Database& db, const CustomSkill& skill, const SkillSet& disabled, const ContextApp& context) {
    ContextApp app = context;
    Json prefs = Json::object();
    std::vector<Json> singles;
    for (std::size_t i = 0; i < skill.steps.size(); ++i) {
        Json r = handle(db, skill.steps[i], nullptr, app, disabled, true);
        if (stops_a_run(r))
            return with_preferences(Json{{"reply", skill.name + " stopped at step " + std::to_string(i + 1) + ": " +
                                                       text_member(r, "reply")},
                                         {"agents", {"Skills"}},
                                         {"action", "skill"}},
                                    prefs);
        merge_preferences(prefs, r);
        auto these = actions_of(r);
        app = context_after(these, app);
        for (auto& s : these) singles.push_back(std::move(s));
    }
    return with_preferences(Json{{"reply", skill.name + " is done."},
                                 {"actions", numbered(singles, std::string("Skills"))},
                                 {"agents", {"Skills"}},
                                 {"action", "skill"}},
                            prefs);
}

std::optional<std::string> step_problem(std::string_view step, const ContextApp& context, const SkillSet& disabled,
                                        server::Database* db) {
    static const text::Regex skill_switch(
        R"(^(?:(?:turn|switch)\s+(?:on|off)\s+.*\bskill|(?:enable|disable)\s+.*\bskill|(?:turn|switch)\s+.*\bskill\s+(?:on|off))$)",
        kRuleFlags);
    const std::string text = clean(step);
    const std::string low = text::lower(text::stripRightSpacesAnd(text, "?.!"));

    if (auto s = parse_setting(low)) {
        if (s->contains("app_action") || s->contains("set_preference")) return std::nullopt;
        return text_member(*s, "reply");
    }
    if (skill_switch.fullMatch(text::collapseSpaces(low))) return std::nullopt;
    if (reminder_add(text)) {
        if (switched_off(disabled, "tasks")) return text_member(off_reply("tasks"), "reply");
        return std::nullopt;
    }
    if (auto content = note_content(text)) {
        if (switched_off(disabled, "notes")) return text_member(off_reply("notes"), "reply");
        if (content->empty()) return std::string("What should the note say?");
        return std::nullopt;
    }
    if (auto parsed = parsedMacCommand(text, context)) {
        if (auto off = first_switched_off(*parsed, disabled)) return text_member(*off, "reply");
        Json r = *resolve_names(parsed);
        if (r.contains("mac_action") || r.contains("steps")) return std::nullopt;
        return text_member(r, "reply");
    }
    if (auto s = device_switch(text)) {
        if (switched_off(disabled, "devices")) return text_member(off_reply("devices"), "reply");
        if (!db || names_a_device(*db, s->words)) return std::nullopt;
        return std::string("I don’t know that device.");
    }
    return std::string("Use one command per line, like “open Safari” or “set volume to 30”.");
}

}  // namespace zivo::assistant
