/*
 * Turns the backend's JSON summary into plain structs once, then words the rows of the skills list
 * from those structs. fromJson reads the nested lists through two small helpers that give an empty
 * list for whatever isn't an array, so a badly shaped part costs only itself and not the rest of
 * the summary. The title and subtitle functions work on the structs alone and don't look at JSON
 * again.
 */
#include "app/skills/skills_summary.h"

namespace zivo::skills {

namespace {

QStringList texts(const Json& map, const char* name) {
    QStringList out;
    const Json& list = json::member(map, name);
    if (!list.is_array()) return out;
    for (const Json& item : list) {
        // Items that aren't text are skipped, so [3, "ask anything"] reads as one example.
        if (item.is_string()) out.push_back(json::toQString(item));
    }
    return out;
}

const Json& list(const Json& map, const char* name) {
    // Static, so the reference handed back is still valid after the call, while fromJson loops
    // over it.
    static const Json empty = Json::array();
    const Json& value = json::member(map, name);
    return value.is_array() ? value : empty;
}

}  // namespace

SkillsSummary SkillsSummary::fromJson(const Json& summary) {
    SkillsSummary out;
    for (const Json& item : list(summary, "builtin")) {
        // An entry that isn't an object is dropped; the others keep their order.
        if (!item.is_object()) continue;
        out.builtin.push_back({json::member(item, "id"), json::memberText(item, "name"),
                               json::memberText(item, "description"), texts(item, "examples"),
                               json::memberIsTrue(item, "locked"), json::memberIsTrue(item, "enabled")});
    }
    for (const Json& item : list(summary, "custom")) {
        if (!item.is_object()) continue;
        out.custom.push_back({json::member(item, "id"), json::memberText(item, "name"), texts(item, "phrases"),
                              texts(item, "steps"), json::memberIsTrue(item, "enabled")});
    }
    return out;
}

QString builtinTitle(const BuiltinSkill& skill) {
    return skill.locked ? skill.name + QStringLiteral(" · Always on") : skill.name;
}

QString builtinSubtitle(const BuiltinSkill& skill) {
    if (skill.examples.isEmpty()) return skill.description;
    return skill.description + QStringLiteral(" “") + skill.examples.front() + QStringLiteral("”");
}

QString customSubtitle(const CustomSkill& skill) {
    const int count = int(skill.steps.size());
    const QString steps = QString::number(count) + (count == 1 ? QStringLiteral(" step") : QStringLiteral(" steps"));
    if (skill.phrases.isEmpty()) return steps;
    QStringList quoted;
    for (const QString& phrase : skill.phrases) quoted.push_back(QStringLiteral("“") + phrase + QStringLiteral("”"));
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" · ") + steps;
}

}  // namespace zivo::skills
