#include "app/skills/skills_summary.h"

namespace zivo::skills {

namespace {

const Json& member(const Json& map, const char* name) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(name);
    return it == map.end() ? none : *it;
}

QString text(const Json& map, const char* name) {
    const Json& value = member(map, name);
    return value.is_string() ? json::toQString(value) : QString();
}

bool exactlyTrue(const Json& map, const char* name) {
    const Json& value = member(map, name);
    return value.is_boolean() && value.get<bool>();
}

QStringList texts(const Json& map, const char* name) {
    QStringList out;
    const Json& list = member(map, name);
    if (!list.is_array()) return out;
    for (const Json& item : list) {
        if (item.is_string()) out.push_back(json::toQString(item));
    }
    return out;
}

const Json& list(const Json& map, const char* name) {
    static const Json empty = Json::array();
    const Json& value = member(map, name);
    return value.is_array() ? value : empty;
}

}  // namespace

SkillsSummary SkillsSummary::fromJson(const Json& summary) {
    SkillsSummary out;
    for (const Json& item : list(summary, "builtin")) {
        if (!item.is_object()) continue;
        out.builtin.push_back({member(item, "id"), text(item, "name"), text(item, "description"),
                               texts(item, "examples"), exactlyTrue(item, "locked"), exactlyTrue(item, "enabled")});
    }
    for (const Json& item : list(summary, "custom")) {
        if (!item.is_object()) continue;
        out.custom.push_back({member(item, "id"), text(item, "name"), texts(item, "phrases"), texts(item, "steps"),
                              exactlyTrue(item, "enabled")});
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
