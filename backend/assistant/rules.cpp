/*
 * Answers a request by trying a chain of intents in order; the first one that returns a record
 * wins. ruleRecord prepares the cleaned forms of the input, walks the installed chain and falls
 * back to an `unknown` record, which handle turns into a LocalAnswer. runSteps and runSkill send
 * each step through the same chain with `inSkill` set, which stops steps from starting further
 * runs. The chain must be installed before the first request, since an empty one matches nothing.
 */
#include "backend/assistant/rules.h"

#include "backend/assistant/action_steps.h"
#include "backend/assistant/app_names.h"
#include "backend/assistant/cleaning.h"
#include "backend/assistant/demo_devices.h"
#include "backend/assistant/full_help.h"
#include "backend/assistant/notes.h"
#include "backend/assistant/phrases.h"
#include "backend/assistant/setting_phrases.h"
#include "backend/assistant/splitting.h"
#include "backend/assistant/unmatched_reply.h"
#include "backend/mac_actions/command_parser.h"
#include "backend/skills/builtin_skills.h"
#include "backend/skills/skill_commands.h"
#include "backend/tasks/phrases.h"
#include "backend/tasks/reminder_commands.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::assistant {
namespace {

constexpr const char* kListening = "Hi, I’m listening.";

bool switchedOff(const skills::OffSet& disabled, const char* id) {
    return disabled.count(id) > 0;
}

// "write down buy milk" is a note, not typing; "write down 42 in Numbers" is typing.
bool isSpokenNote(const std::string& text) {
    static const text::Regex opening(R"(^(?:write\s+a\s+note|jot\s+a\s+note|write\s+down|jot\s+down)\b)",
                                     text::Regex::Phrase);
    // One word must follow “in” or “into” at the very end, so the text counts as typing only when
    // it closes like “in Numbers”.
    static const text::Regex intoApp(R"(\b(?:in|into)\s+\S+$)", text::Regex::Phrase);
    return opening.matchAtStart(text) && !intoApp.search(text);
}

// The parser's record in the JSON form the rules answer with.
std::optional<Json> parsedMacCommand(std::string_view text, const ContextApp& context) {
    auto parsed = mac_actions::parse(text, context);
    if (!parsed) return std::nullopt;
    return parsed->toJson();
}

bool givesAction(const Json& r) {
    return r.contains("mac_action") || r.contains("steps") || r.contains("app_action");
}

// The switched-off reply of the first Mac action whose skill is off.
std::optional<Json> firstSwitchedOff(const Json& parsed, const skills::OffSet& disabled) {
    for (const auto& single : actionsOf(parsed)) {
        // `single` is const, so a missing key is not created here; this relies on actionsOf giving
        // each entry a `mac_action`, which may be something other than an object.
        const auto& m = single["mac_action"];
        if (!m.is_object()) continue;
        const std::string skill = skills::kindSkill(m.value("kind", ""));
        // An empty skill name means the kind belongs to no skill and so cannot be switched off.
        if (!skill.empty() && disabled.count(skill)) return skills::offReply(skill);
    }
    return std::nullopt;
}

// For a preference set twice in one run, the later step's value replaces the earlier one.
void mergePreferences(Json& into, const Json& result) {
    if (auto p = result.find("set_preference"); p != result.end() && p->is_object()) into.update(*p);
}

Json withPreferences(Json answer, const Json& prefs) {
    if (!prefs.empty()) answer["set_preference"] = prefs;
    return answer;
}

Json answerOfSteps(const Json& parsed) {
    Json steps = numbered(actionsOf(parsed));
    // The names are taken from `steps` before it is moved into the answer below.
    Json agents = helperNames(steps);
    return Json{{"reply", "Done."}, {"actions", std::move(steps)}, {"agents", std::move(agents)}};
}

// A record that still has no action after its names are resolved is marked `unknown`, which also
// stops a run at that step. Inside a run, `steps` stay as they are, because the run gathers and
// numbers the actions of all its steps itself.
Json macCommand(const Json& parsedIn, bool inSkill) {
    Json r = *resolveNames(parsedIn);
    if (!givesAction(r)) r["unknown"] = true;
    if (r.contains("steps") && !inSkill) return answerOfSteps(r);
    return r;
}

using shell::IntentAnswer;
using shell::Utterance;

IntentAnswer cancelling(const Utterance& u) {
    if (isCancel(u.low)) return Json{{"reply", "Okay, cancelled."}, {"pending", nullptr}};
    return std::nullopt;
}

// Takes the text as the content asked for by the previous answer. It is registered after
// cancelling, so “never mind” drops the note, but ahead of the other intents, so a reply such as
// “help” is saved as the note's content.
IntentAnswer noteAnswer(const Utterance& u) {
    if (!u.pending.is_string() || u.pending.get<std::string>() != "note_content") return std::nullopt;
    if (u.text.empty()) return Json{{"reply", "What should it say?"}, {"pending", "note_content"}};
    return saveNote(u.db, u.text);
}

IntentAnswer setting(const Utterance& u) {
    return parseSetting(u.low);
}

IntentAnswer help(const Utterance& u) {
    if (isHelpRequest(text::collapseSpaces(u.low))) return Json{{"reply", fullHelp()}, {"action", "help"}};
    return std::nullopt;
}

IntentAnswer skillSwitch(const Utterance& u) {
    return skills::handle(u.db, u.low, u.disabled);
}

// Tests the form that skipped clean, while listening further down the chain tests the cleaned one.
IntentAnswer greeting(const Utterance& u) {
    if (isGreeting(u.raw)) return reply(kListening);
    return std::nullopt;
}

// A step of a skill never starts another skill or a list of steps.
IntentAnswer customSkill(const Utterance& u) {
    if (u.inSkill) return std::nullopt;
    auto skill = skills::match(u.db, u.low);
    if (!skill) return std::nullopt;
    if (skill->enabled) return runSkill(u.db, *skill, u.disabled, u.context);
    return Json{
        {"reply", "Your " + skill->name + " skill is off. Say “turn on the " + skill->name + " skill” to use it."},
        {"action", "skill_off"}};
}

// Runs the parts when each passes the check in runSteps. Otherwise the text may still be one
// command that merely contains a joining word, as in “type salt and pepper”: a typing verb at the
// start, or a Mac action for the whole text, lets later intents have it. Anything else is refused
// as a whole.
IntentAnswer severalSteps(const Utterance& u) {
    if (u.inSkill) return std::nullopt;
    const auto parts = splitSteps(u.text);
    if (parts.size() <= 1 || isOpenAndSearch(u.text)) return std::nullopt;
    if (auto r = runSteps(u.db, parts, u.context, u.disabled)) return r;
    const auto whole = resolveNames(parsedMacCommand(u.text, u.context));
    const bool acts = whole && (whole->contains("mac_action") || whole->contains("steps"));
    if (!opensWithTypingVerb(u.text) && !acts)
        return unknownReply("I couldn’t do all of that. Try one command at a time.");
    return std::nullopt;
}

// The first test only decides whether this is about reminders at all, so the switched-off reply is
// not given to unrelated requests.
IntentAnswer reminder(const Utterance& u) {
    if (!tasks::isAdd(u.text) && !tasks::isList(u.low) &&
        !tasks::doneName(text::stripRightSpacesAnd(u.text, "?.!")).has_value())
        return std::nullopt;
    if (switchedOff(u.disabled, "tasks")) return skills::offReply("tasks");
    return tasks::handle(u.text, u.reminders);
}

// Skills are checked on the parsed record before app names are resolved, so a command whose skill
// is off gets that reply even when its app is unknown.
IntentAnswer desktopCommand(const Utterance& u) {
    if (isSpokenNote(u.text)) return std::nullopt;
    auto parsed = parsedMacCommand(u.text, u.context);
    if (!parsed) return std::nullopt;
    if (auto off = firstSwitchedOff(*parsed, u.disabled)) return off;
    return macCommand(*parsed, u.inSkill);
}

IntentAnswer listening(const Utterance& u) {
    if (u.low.empty() || isGreeting(u.low)) return reply(kListening);
    return std::nullopt;
}

IntentAnswer thanks(const Utterance& u) {
    if (isThanks(u.low)) return reply("You’re welcome! Happy to help.");
    return std::nullopt;
}

// With no content it asks and sets `pending` to “note_content”, the value noteAnswer looks for
// when the next request brings it back.
IntentAnswer noteSave(const Utterance& u) {
    auto content = noteContent(u.text);
    if (!content) return std::nullopt;
    if (switchedOff(u.disabled, "notes")) return skills::offReply("notes");
    if (content->empty()) return Json{{"reply", "What should it say?"}, {"pending", "note_content"}};
    return saveNote(u.db, *content);
}

IntentAnswer noteList(const Utterance& u) {
    if (!isNoteList(u.low)) return std::nullopt;
    if (switchedOff(u.disabled, "notes")) return skills::offReply("notes");
    return listNotes(u.db);
}

// "show devices" is a device status phrase; it would otherwise end here as a
// fruitless notes search and never reach the device status below.
IntentAnswer noteSearch(const Utterance& u) {
    // With the notes skill off this passes the text on instead of giving the off reply, because
    // the patterns below also fit requests like “find cats” that name no note.
    if (switchedOff(u.disabled, "notes") || isDeviceStatus(u.low)) return std::nullopt;
    if (auto r = searchNotes(u.db, u.text, u.low)) return r;
    return readNote(u.db, u.text, u.low);
}

IntentAnswer deviceSwitching(const Utterance& u) {
    auto s = deviceSwitch(u.text);
    if (!s) return std::nullopt;
    return switchDevices(u.db, *s, switchedOff(u.disabled, "devices"));
}

IntentAnswer deviceStatusAsked(const Utterance& u) {
    if (isDeviceStatus(u.low)) return deviceStatus(u.db);
    return std::nullopt;
}

// Registered last, so a “delete ...” that an earlier intent understands never gets this refusal.
// The blank after the verb keeps out words such as “deleted”.
IntentAnswer deletingByVoice(const Utterance& u) {
    if (u.low.rfind("delete ", 0) == 0 || u.low.rfind("remove ", 0) == 0)
        return reply("To delete a note, open it and use the delete button. I won’t delete notes by voice.");
    return std::nullopt;
}

// The installed chain; written once at start, before the server serves.
std::vector<shell::LocalIntent>& installedChain() {
    // No lock guards the chain; replacing it while a request walks it would break that loop.
    static std::vector<shell::LocalIntent> chain;
    return chain;
}

// The chain's answer as the record the intents make; a run of steps reads it
// step by step.
Json ruleRecord(store::Database& db, std::string_view input, const Json& pending, const ContextApp& context,
                const skills::OffSet& disabled, bool inSkill, const Reminders& reminders) {
    // `text` keeps its case and punctuation for content such as notes. `low` serves the phrase
    // lists, so “Thanks!” is compared as “thanks”. `raw` is like `low` but loses only the wake
    // words, without the rest of the cleaning.
    const std::string text = clean(input);
    const std::string raw = text::lower(text::stripRightSpacesAnd(stripWake(input), "?.!"));
    const std::string low = text::lower(text::stripRightSpacesAnd(text, "?.!"));
    const Utterance u{db, raw, text, low, pending, context, disabled, inSkill, reminders};
    for (const auto& intent : installedChain()) {
        if (auto answer = intent(u)) return std::move(*answer);
    }
    Json unmatched = unknownReply(unmatchedRuleReply(low));
    // Tells “no intent fitted” apart from an intent that answered but marked its own record
    // `unknown`.
    unmatched["unmatched"] = true;
    return unmatched;
}

}  // namespace

// The order matters, because several intents fit the same text. For example, desktop_command comes
// before note_save and must let spoken notes through, and note_search comes before device_status
// and must let “show devices” through. Check such overlaps before moving or adding an intent.
void registerLocalIntents(shell::LocalIntents& intents) {
    intents.add("cancelling", cancelling);
    intents.add("note_answer", noteAnswer);
    intents.add("setting", setting);
    intents.add("help", help);
    intents.add("skill_switch", skillSwitch);
    intents.add("greeting", greeting);
    intents.add("custom_skill", customSkill);
    intents.add("several_steps", severalSteps);
    intents.add("reminder", reminder);
    intents.add("desktop_command", desktopCommand);
    intents.add("listening", listening);
    intents.add("thanks", thanks);
    intents.add("note_save", noteSave);
    intents.add("note_list", noteList);
    intents.add("note_search", noteSearch);
    intents.add("device_switching", deviceSwitching);
    intents.add("device_status", deviceStatusAsked);
    intents.add("deleting_by_voice", deletingByVoice);
}

void installLocalChain(std::vector<shell::LocalIntent> chain) {
    installedChain() = std::move(chain);
}

LocalAnswer handle(store::Database& db, std::string_view input, const Json& pending, const ContextApp& context,
                   const skills::OffSet& disabled, bool inSkill, const Reminders& reminders) {
    return answerOf(ruleRecord(db, input, pending, context, disabled, inSkill, reminders));
}

// Works in two passes. The first only checks the steps and works out which app each will find in
// front; one problem gives nothing, before any step has run. The second runs them in order and
// gathers their actions and preferences into one answer.
std::optional<Json> runSteps(store::Database& db, const std::vector<std::string>& parts, const ContextApp& context,
                             const skills::OffSet& disabled) {
    std::vector<ContextApp> contexts;
    ContextApp app = context;
    for (const auto& part : parts) {
        if (stepProblem(part, app, disabled, &db)) return std::nullopt;
        // Stored before the step's own effect is worked out: with “open Notes” then “type hello”,
        // the first entry is the caller's context and the second is what contextAfter makes of the
        // opening.
        contexts.push_back(app);
        if (auto parsed = resolveNames(parsedMacCommand(clean(part), app))) app = contextAfter(actionsOf(*parsed), app);
    }
    Json prefs = Json::object();
    std::vector<Json> singles;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A step gets no pending question and no reminder titles, and `true` marks it as part of a
        // run.
        Json r = ruleRecord(db, parts[i], nullptr, contexts[i], disabled, true, std::nullopt);
        if (stopsARun(r))
            return withPreferences(reply("Stopped at step " + std::to_string(i + 1) + ": " + replyOf(r)), prefs);
        mergePreferences(prefs, r);
        for (auto& s : actionsOf(r)) singles.push_back(std::move(s));
    }
    Json steps = numbered(singles);
    // A run that only changed preferences has no actions to take helper names from.
    Json agents = steps.empty() ? Json::array({"Settings"}) : helperNames(steps);
    return withPreferences(Json{{"reply", "Done."}, {"actions", std::move(steps)}, {"agents", std::move(agents)}},
                           prefs);
}

// Unlike runSteps, this checks nothing beforehand: it runs the steps one by one and takes the app
// for the next step from the actions the last one really gave. A stop therefore comes only after
// the earlier steps have been handled.
Json runSkill(store::Database& db, const skills::CustomSkill& skill, const skills::OffSet& disabled,
              const ContextApp& context) {
    ContextApp app = context;
    Json prefs = Json::object();
    std::vector<Json> singles;
    for (std::size_t i = 0; i < skill.steps.size(); ++i) {
        Json r = ruleRecord(db, skill.steps[i], nullptr, app, disabled, true, std::nullopt);
        if (stopsARun(r))
            return withPreferences(
                Json{{"reply", skill.name + " stopped at step " + std::to_string(i + 1) + ": " + replyOf(r)},
                     {"agents", {"Skills"}},
                     {"action", "skill"}},
                prefs);
        mergePreferences(prefs, r);
        auto these = actionsOf(r);
        // Must come before the loop below, which moves the actions out of `these`.
        app = contextAfter(these, app);
        for (auto& s : these) singles.push_back(std::move(s));
    }
    return withPreferences(Json{{"reply", skill.name + " is done."},
                                {"actions", numbered(singles, std::string("Skills"))},
                                {"agents", {"Skills"}},
                                {"action", "skill"}},
                           prefs);
}

// Gives the reason a step cannot run, or nothing when it can, without running it. The kinds are
// tried in turn and the first that fits decides.
std::optional<std::string> stepProblem(std::string_view step, const ContextApp& context, const skills::OffSet& disabled,
                                       store::Database* db) {
    static const text::Regex skillSwitch(
        R"(^(?:(?:turn|switch)\s+(?:on|off)\s+.*\bskill|(?:enable|disable)\s+.*\bskill|(?:turn|switch)\s+.*\bskill\s+(?:on|off))$)",
        text::Regex::Phrase);
    const std::string text = clean(step);
    const std::string low = text::lower(text::stripRightSpacesAnd(text, "?.!"));

    if (auto s = parseSetting(low)) {
        // A setting record with neither key only has something to say, so its reply becomes the
        // problem.
        if (s->contains("app_action") || s->contains("set_preference")) return std::nullopt;
        return replyOf(*s);
    }
    if (skillSwitch.fullMatch(text::collapseSpaces(low))) return std::nullopt;
    if (tasks::isAdd(text)) {
        if (switchedOff(disabled, "tasks")) return replyOf(skills::offReply("tasks"));
        return std::nullopt;
    }
    if (auto content = noteContent(text)) {
        if (switchedOff(disabled, "notes")) return replyOf(skills::offReply("notes"));
        if (content->empty()) return std::string("What should the note say?");
        return std::nullopt;
    }
    if (auto parsed = parsedMacCommand(text, context)) {
        if (auto off = firstSwitchedOff(*parsed, disabled)) return replyOf(*off);
        Json r = *resolveNames(parsed);
        // When resolving the names leaves no action, the reply explains why and is passed on as
        // the problem.
        if (r.contains("mac_action") || r.contains("steps")) return std::nullopt;
        return replyOf(r);
    }
    if (auto s = deviceSwitch(text)) {
        if (switchedOff(disabled, "devices")) return replyOf(skills::offReply("devices"));
        // Without a database the device name cannot be checked, so the step is accepted as it
        // stands.
        if (!db || namesADevice(*db, s->words)) return std::nullopt;
        return std::string("I don’t know that device.");
    }
    return std::string("Use one command per line, like “open Firefox” or “set volume to 30”.");
}

}  // namespace zivo::assistant
