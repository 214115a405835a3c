#pragma once

#include "app/base/json_value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::skills {

struct BuiltinSkill {
    Json id;  // the backend's text id, sent back as it came
    QString name;
    QString description;
    QStringList examples;
    bool locked = false;
    bool enabled = false;
};

struct CustomSkill {
    Json id;  // the backend's integer id, sent back as it came
    QString name;
    QStringList phrases;
    QStringList steps;
    bool enabled = false;
};

// The backend's skills summary read leniently: missing lists read as empty,
// missing texts as empty, `enabled` and `locked` only when exactly true.
struct SkillsSummary {
    std::vector<BuiltinSkill> builtin;
    std::vector<CustomSkill> custom;

    static SkillsSummary fromJson(const Json& summary);
};

// A built-in skill's row: its name, " · Always on" when locked.
QString builtinTitle(const BuiltinSkill& skill);
// Its description and, when it has examples, the first one in quotes.
QString builtinSubtitle(const BuiltinSkill& skill);
// A custom skill's phrases in quotes and its step count ("1 step", "3 steps").
QString customSubtitle(const CustomSkill& skill);

}  // namespace zivo::skills
