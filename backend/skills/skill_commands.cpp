/*
 * Answers spoken requests about skills: listing them, switching one on or off, and finding the
 * custom skill that a request starts. handle tries the list phrases first, then a switch sentence,
 * and looks for the named skill among the built-in ones before the custom ones. A built-in switch
 * stores nothing here and travels back as a preference change, while a custom switch goes straight
 * to the database. match is a separate path that compares the texts from matchCandidates with
 * names and phrases. All of them expect the request in lower case already.
 */
#include "backend/skills/skill_commands.h"

#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

#include <algorithm>

namespace zivo::skills {

// Compared with the whole request once its spaces are collapsed, so an extra word such as "please"
// means no match. Entries must be lower case with single spaces.
const std::vector<const char*> LIST = {
    "list my skills",
    "list skills",
    "list your skills",
    "my skills",
    "show skills",
    "show my skills",
    "what skills do you have",
    "which skills are on",
    "which skills do you have",
    "skills",
};

namespace {

nlohmann::json skillsReply(std::string reply) {
    return {{"reply", std::move(reply)}, {"action", "skills"}};
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

nlohmann::json listReply(store::Database& db, const OffSet& off) {
    const auto skills = custom(db);
    std::string reply;
    if (skills.empty()) {
        reply = "You have no skills of your own yet. Open Skills to make one.";
    } else {
        std::vector<std::string> names;
        for (const auto& skill : skills) names.push_back(skill.name + (skill.enabled ? "" : " (off)"));
        reply = "Your skills: " + text::join(names, ", ") + ".";
    }
    // Walks BUILTIN rather than the off set, so the names come in table order and an id the table
    // does not know is left out.
    std::vector<std::string> offNames;
    for (const auto& skill : BUILTIN) {
        if (off.contains(skill.id)) offNames.push_back(skill.name);
    }
    if (!offNames.empty()) reply += " Turned off: " + text::join(offNames, ", ") + ".";
    return skillsReply(std::move(reply));
}

nlohmann::json switchBuiltin(const std::string& id, bool on, const OffSet& off) {
    if (LOCKED.contains(id)) return skillsReply("Zivo settings always stay on, so you can manage Zivo by voice.");
    // The AI helpers have a preference of their own, so this answer leaves the stored list out.
    if (id == "ai") {
        nlohmann::json result = skillsReply(std::string("The AI helpers skill is ") + onOff(on) + ".");
        result["set_preference"] = {{"ai_enabled", on}};
        return result;
    }
    // The preference carries the complete new list, not the change, so it starts from what is off
    // now. With mail and ai off, switching web off gives mail and web.
    OffSet stored = off;
    stored.erase("ai");  // kept by ai_enabled, never in the list
    if (on)
        stored.erase(id);
    else
        stored.insert(id);
    nlohmann::json result = skillsReply("The " + skillName(id) + " skill is " + onOff(on) + ".");
    result["set_preference"] = {{"disabled_skills", std::vector<std::string>(stored.begin(), stored.end())}};
    return result;
}

}  // namespace

std::optional<SkillSwitch> parseSwitch(std::string_view lower) {
    // In the first two patterns group 1 is the state and group 2 the name; in the third they are
    // the other way round, which the index test below relies on. "turn my web skill off" matches
    // the third with "web" and "off". A new pattern needs the loop bound and that test adjusted.
    static const text::Regex patterns[] = {
        text::Regex(R"(^(?:turn|switch) (on|off) (?:(?:the|my) )?(.+?) skill$)", text::Regex::DotAll),
        text::Regex(R"(^(enable|disable) (?:(?:the|my) )?(.+?) skill$)", text::Regex::DotAll),
        text::Regex(R"(^(?:turn|switch) (?:(?:the|my) )?(.+?) skill (on|off)$)", text::Regex::DotAll),
    };
    const std::string said = text::collapseSpaces(lower);
    for (std::size_t i = 0; i < 3; ++i) {
        if (const auto m = patterns[i].search(said)) {
            const std::string state = i == 2 ? m->str(2) : m->str(1);
            return SkillSwitch{state == "on" || state == "enable", i == 2 ? m->str(1) : m->str(2)};
        }
    }
    return std::nullopt;
}

std::vector<std::string> matchCandidates(std::string_view lower) {
    // Drops punctuation but keeps apostrophes and hyphens, which can belong to a name.
    static const text::Regex outside(R"([^\w\s'’-])");
    // The name group is lazy, so a closing "skill" falls to the optional tail: "launch the focus
    // skill" gives "focus".
    static const text::Regex start(
        R"(^(?:run|start|do|activate|begin|launch)\s+(?:(?:my|the)\s+)?(?:skill\s+)?(.+?)(?:\s+skill)?$)",
        text::Regex::DotAll);
    std::vector<std::string> candidates{text::strip(outside.substitute(lower, ""))};
    if (const auto m = start.search(candidates.front())) candidates.push_back(m->str(1));
    return candidates;
}

std::optional<CustomSkill> match(store::Database& db, std::string_view lower) {
    const auto candidates = matchCandidates(lower);
    // Equality with a whole candidate, so a name that merely occurs inside a longer request does
    // not start the skill.
    const auto named = [&](const std::string& text) {
        return std::find(candidates.begin(), candidates.end(), text::lower(text)) != candidates.end();
    };
    // The first skill in the order of custom() wins, whether by name or by phrase. A switched-off
    // skill is returned too, with its enabled flag for the caller to look at.
    for (auto& skill : custom(db)) {
        if (named(skill.name) || std::any_of(skill.phrases.begin(), skill.phrases.end(), named))
            return std::move(skill);
    }
    return std::nullopt;
}

std::optional<nlohmann::json> handle(store::Database& db, std::string_view lower, const OffSet& off) {
    const std::string said = text::collapseSpaces(lower);
    if (std::find(LIST.begin(), LIST.end(), said) != LIST.end()) return listReply(db, off);

    const auto wanted = parseSwitch(said);
    if (!wanted) return std::nullopt;
    // Built-in names are tried first and so win over a custom skill of the same name.
    if (const auto id = builtinNamed(wanted->words)) return switchBuiltin(*id, wanted->on, off);

    for (const auto& skill : custom(db)) {
        if (text::lower(skill.name) != wanted->words) continue;
        setEnabled(db, skill.id, wanted->on);
        return skillsReply("Your " + skill.name + " skill is " + onOff(wanted->on) + ".");
    }
    // The sentence was a skill switch even though the name is unknown, so it gets an answer rather
    // than nullopt.
    return skillsReply("I don’t have a skill with that name. Say “list my skills” to hear them.");
}

nlohmann::json offReply(std::string_view skillId) {
    const std::string name = skillName(skillId);
    return {{"reply", "The " + name + " skill is off. Say “turn on the " + name + " skill” to use it."},
            {"action", "skill_off"}};
}

}  // namespace zivo::skills
